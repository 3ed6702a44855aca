#include "mods/job_lock.h"

#include "platform/win_path.h"

namespace varnholt {

namespace {

JobLock cannot_lock(const std::string& folder, const std::string& why) {
    return {{}, JobMessage{LogLevel::error, "Der Ordner " + folder + " lässt sich nicht sperren: " + why}};
}

}  // namespace

JobLock lock_job_folders(FileSystem& fs, const std::vector<std::string>& destinations, const std::string& program) {
    std::vector<std::string> given;
    std::vector<std::string> folders;
    for (const std::string& destination : destinations) {
        if (destination.empty()) continue;
        try {
            // As the job forms its targets: made absolute, then normalised.
            folders.push_back(winpath::normalise(fs.absolute(destination)));
            given.push_back(destination);
        } catch (const FsError& e) {
            return cannot_lock(destination, e.what());
        }
    }
    LockAttempt attempt = lock_game_folders(folders, program);
    switch (attempt.outcome) {
        case LockAttempt::Outcome::taken: return {std::move(attempt.lock), std::nullopt};
        case LockAttempt::Outcome::failed: return cannot_lock(given[attempt.folder], attempt.failure);
        case LockAttempt::Outcome::busy: break;
    }
    std::string text = "Ein anderer Vorgang arbeitet bereits in " + given[attempt.folder];
    if (attempt.holder)
        text += ": " + attempt.holder->program + " (Prozess " + std::to_string(attempt.holder->pid) + ")";
    return {{}, JobMessage{LogLevel::warn, text + "."}};
}

}  // namespace varnholt
