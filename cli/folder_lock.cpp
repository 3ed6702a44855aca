#include "commands.h"
#include "mods/job_lock.h"

namespace varnholt::cli {

std::optional<JobLock> lock_game_folders(Session& session, const std::vector<const Container*>& chosen) {
    std::vector<std::string> destinations;
    for (const Container* c : chosen) destinations.push_back(c->destination);
    JobLock taken =
        lock_job_folders(session.fs, destinations, record_folder(session.fs, session.record.path()), PROGRAM_NAME);
    if (taken.refusal) {
        complain(taken.refusal->text);
        return std::nullopt;
    }
    // Read again, now that no other job can write it.
    session.record.reload();
    return taken;
}

}  // namespace varnholt::cli
