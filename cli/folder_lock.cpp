#include "commands.h"
#include "mods/job_lock.h"

namespace varnholt::cli {

std::optional<GameFolderLock> lock_game_folders(Session& session, const std::vector<const Container*>& chosen) {
    std::vector<std::string> destinations;
    for (const Container* c : chosen) destinations.push_back(c->destination);
    // The record's folder too: one job at a time writes the record.
    destinations.push_back(record_folder(session.fs, session.record.path()));
    JobLock taken = lock_job_folders(session.fs, destinations, PROGRAM_NAME);
    if (taken.refusal) {
        complain(taken.refusal->text);
        return std::nullopt;
    }
    // Read again, now that no other job can write it.
    session.record.reload();
    return std::move(taken.lock);
}

}  // namespace varnholt::cli
