#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "mods/job_message.h"
#include "platform/file_system.h"

namespace varnholt {

// The paths one file of a container is handled with.
struct FileTarget {
    std::string name;    // the file name alone, as the log names it
    std::string source;  // the container's file (absolute): the link text
    std::string target;  // where the link goes in the game folder
    std::string backup;  // target + ".orig"
};

// Activates one file: moves an ordinary file (or folder) at the target aside to its backup, or
// deletes an old link there, then links the target to the source. When both the target and its
// backup exist as ordinary entries nothing is touched and a warning says so. When the link
// cannot be made after the game's file was moved aside, the file is moved back, so the game
// keeps it. Never throws; every failure is appended to `messages`. `replaced_link`, when
// given, receives the text of an old link this deleted (left alone otherwise).
//
// `folder` holds the target: the steps name the target and its backup by `file.name`.
void link_file(FolderSteps& folder, const FileTarget& file, JobMessages& messages,
               std::string* replaced_link = nullptr);
// The same for a file on its own, by its full paths.
void link_file(FileSystem& fs, const FileTarget& file, JobMessages& messages, std::string* replaced_link = nullptr);

// Deactivates one file: deletes a link at the target, wherever it points, and moves the backup
// back in its place. Anything else at the target stays, and so does a backup beside it.
// Never throws; every failure is appended to `messages`. `removed_link`, when given, receives
// the text of the link this deleted (left alone otherwise).
void unlink_file(FolderSteps& folder, const FileTarget& file, JobMessages& messages,
                 std::string* removed_link = nullptr);
void unlink_file(FileSystem& fs, const FileTarget& file, JobMessages& messages, std::string* removed_link = nullptr);

// Removes the counterparts in `target_root` of the container's folders that are empty, deepest
// first, `target_root` itself last. Failed removals are ignored; a counterpart that exists but
// cannot be listed gives an error line. The removal is tried first: an empty counterpart goes
// without being listed, and only one that it leaves is listed. `removal_lock`, when given, is held while one folder is
// tested and removed, and released between folders, so that whoever takes it waits for one
// removal at most.
void clean_empty_dirs(FileSystem& fs, const std::string& target_root, const std::string& mod_src,
                      JobMessages& messages, std::mutex* removal_lock = nullptr);

// The counterpart in `target_root` of a walked folder of the container, as the clean-up names
// it: joined, not normalised; the container folder itself maps to `target_root`.
std::string counterpart_of(const std::string& target_root, const std::string& mod_src,
                           const std::string& walked_folder);

// What clean_empty_dirs does once its walk has named the counterparts, deepest first: for a
// caller that has walked the container already.
void remove_empty_counterparts(FileSystem& fs, const std::vector<std::string>& counterparts, JobMessages& messages,
                               std::mutex* removal_lock = nullptr);

}  // namespace varnholt
