/*
 * Turns a job's destination bases into the lock it holds while it runs, or into a refusal line.
 * Each non-empty destination is made absolute and normalised, and all of them go to
 * lock_game_folders together. Its answer becomes a JobLock, and the message quotes the destination
 * as typed. The second overload then adds the record folder's lock, unless a game folder already
 * resolves to the same locked folder.
 */
#include "mods/job_lock.h"

#include "platform/win_path.h"

namespace varnholt {

namespace {

// The folder a path's lock is taken on: the path's own, or the nearest one above it that is
// there, as the lock takes it.
std::optional<FolderId> locked_as(FileSystem& fs, const std::string& path) {
    // Normalised first, so that peeling off the last component gives the parent; each pass asks
    // whether the folder is there by its FolderId.
    std::string folder = winpath::normalise(fs.absolute(path));
    for (;;) {
        if (const std::optional<FolderId> id = fs.folder_id(folder)) return id;
        const std::string_view name = winpath::last_component(folder);
        // Ends at a root or when no component is left, so a path with no existing folder above it
        // yields nothing.
        if (name.empty() || winpath::is_root(folder)) return std::nullopt;
        // Cutting the last component's characters leaves the parent with its separator, which
        // normalise tidies before the next pass.
        folder = winpath::normalise(std::string_view(folder).substr(0, folder.size() - name.size()));
    }
}

// No lock is held, only the refusal at error level.
JobLock cannot_lock(const std::string& folder, const std::string& why) {
    return {{}, {}, JobMessage{LogLevel::error, "Der Ordner " + folder + " lässt sich nicht sperren: " + why}};
}

}  // namespace

JobLock lock_job_folders(FileSystem& fs, const std::vector<std::string>& destinations, const std::string& program) {
    std::vector<std::string> given;
    std::vector<std::string> folders;
    for (const std::string& destination : destinations) {
        // Skipped here, so the index lock_game_folders answers counts only the kept destinations;
        // that is why `given` is kept beside `folders`.
        if (destination.empty()) continue;
        try {
            // As the job forms its targets: made absolute, then normalised.
            folders.push_back(winpath::normalise(fs.absolute(destination)));
            // Pushed only after `folders` got its entry, so both lists stay index-aligned.
            given.push_back(destination);
        } catch (const FsError& e) {
            // One destination that cannot be resolved refuses the whole job before any folder is
            // taken.
            return cannot_lock(destination, e.what());
        }
    }
    LockAttempt attempt = lock_game_folders(folders, program);
    switch (attempt.outcome) {
        case LockAttempt::Outcome::taken: return {std::move(attempt.lock), {}, std::nullopt};
        // attempt.folder indexes `folders`; `given` maps it back to the text as typed.
        case LockAttempt::Outcome::failed: return cannot_lock(given[attempt.folder], attempt.failure);
        case LockAttempt::Outcome::busy: break;
    }
    // Only busy reaches here: a warning, not an error.
    std::string text = "Ein anderer Vorgang arbeitet bereits in " + given[attempt.folder];
    if (attempt.holder)
        text += ": " + attempt.holder->program + " (Prozess " + std::to_string(attempt.holder->pid) + ")";
    return {{}, {}, JobMessage{LogLevel::warn, text + "."}};
}

JobLock lock_job_folders(FileSystem& fs, const std::vector<std::string>& destinations, const std::string& record_folder,
                         const std::string& program) {
    JobLock games = lock_job_folders(fs, destinations, program);
    if (games.refusal) return games;
    // Held already where a game folder's lock is the record folder's own.
    try {
        const std::optional<FolderId> record_id = locked_as(fs, record_folder);
        for (const std::string& destination : destinations)
            if (!destination.empty() && record_id && locked_as(fs, destination) == record_id) return games;
    } catch (const FsError& e) {
        return cannot_lock(record_folder, e.what());
    }
    // A refusal here names the record folder, and the game folders' lock is not handed out.
    JobLock record = lock_job_folders(fs, {record_folder}, program);
    if (record.refusal) return record;
    games.record = std::move(record.lock);
    return games;
}

}  // namespace varnholt
