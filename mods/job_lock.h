#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mods/job_message.h"
#include "platform/file_system.h"
#include "platform/game_folder_lock.h"

namespace varnholt {

// What a job holds of its game folders while it runs, or why it may not run.
struct JobLock {
    GameFolderLock lock;
    GameFolderLock record;  // the activation record's folder, when the job keeps one
    // When another job works in one of the folders ("Ein anderer Vorgang arbeitet bereits in
    // {folder}: {program} (Prozess {pid}).", the folder as typed), or one cannot be locked.
    std::optional<JobMessage> refusal;
};

// Takes the game folders a job works in, from the destination bases of its containers as
// typed, before the job changes or plans anything; a job over containers of both pairs takes
// both. An empty text is left out: the job refuses its containers itself. `program` names
// this process to a job that is refused in its turn.
JobLock lock_job_folders(FileSystem& fs, const std::vector<std::string>& destinations, const std::string& program);

// The same, and then the folder of the activation record, which one job at a time writes.
// The game folders come first, so that a job refused for them is told of them.
JobLock lock_job_folders(FileSystem& fs, const std::vector<std::string>& destinations, const std::string& record_folder,
                         const std::string& program);

}  // namespace varnholt
