#include "commands.h"
#include "mods/job_lock.h"

namespace varnholt::cli {

std::optional<GameFolderLock> lock_game_folders(Session& session, const std::vector<const Container*>& chosen) {
    std::vector<std::string> destinations;
    for (const Container* c : chosen) destinations.push_back(c->destination);
    JobLock taken = lock_job_folders(session.fs, destinations, PROGRAM_NAME);
    if (taken.refusal) {
        complain(taken.refusal->text);
        return std::nullopt;
    }
    return std::move(taken.lock);
}

}  // namespace varnholt::cli
