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
    // When another job works in one of the folders ("Ein anderer Vorgang arbeitet bereits in
    // {folder}: {program} (Prozess {pid}).", the folder as typed), or one cannot be locked.
    std::optional<JobMessage> refusal;
};

// Takes the game folders a job works in, from the destination bases of its containers as
// typed, before the job changes or plans anything; a job over containers of both pairs takes
// both. An empty text is left out: the job refuses its containers itself. `program` names
// this process to a job that is refused in its turn.
JobLock lock_job_folders(FileSystem& fs, const std::vector<std::string>& destinations, const std::string& program);

}  // namespace varnholt
