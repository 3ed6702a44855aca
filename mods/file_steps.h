#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mods/job_message.h"
#include "mods/job_targets.h"
#include "mods/step.h"
#include "platform/file_system.h"

namespace varnholt {

// Carries out one file step in `folder`, which holds the target and its backup (named by
// `file.name` and backup_name(file)). Each call looks at the disk as it acts: a rename never
// replaces anything and a link is deleted only where one is, so a target that changed since
// the step was decided fails the step instead of being overwritten. When the link cannot be
// made after the game's file was moved aside, the file is moved back, so the game keeps it.
// Never throws: every failure is appended to `messages`, and the answer is false then.
// create_folder, remove_folder and leave do nothing here. For hand_back, `file.source` is the
// file of the container the target goes back to.
bool carry_out(FolderSteps& folder, const FileTarget& file, const Step& step, JobMessages& messages);

// A counterpart folder in the game folder for the clean-up: its path as the clean-up names it
// (joined, not normalised; the container folder maps to the destination base itself), the
// container's folder it stands for, relative to the container, and, when the job worked in it,
// which folder that was: one put in its place since is not removed.
struct Counterpart {
    std::string path;
    std::string rel;
    std::optional<FolderId> id;
    bool holds_a_file = false;  // known to stay: the clean-up leaves it without a try
};

// The counterpart in `target_root` of a walked folder of the container.
Counterpart counterpart_of(const std::string& target_root, const std::string& mod_src,
                           const std::string& walked_folder);

// Told of each counterpart the clean-up removes.
using RemovedFolder = std::function<void(const Counterpart&)>;

// Removes the counterparts that are empty, in the order given (deepest first), failed
// removals ignored; a counterpart that exists but cannot be listed gives an error line. The
// removal is tried first: an empty counterpart goes without being listed, and only one that it
// leaves is listed. `removal_lock`, when given, is held while one folder is tested and removed,
// and released between folders, so that whoever takes it waits for one removal at most.
void remove_empty_counterparts(FileSystem& fs, const std::vector<Counterpart>& counterparts, JobMessages& messages,
                               std::mutex* removal_lock = nullptr, const RemovedFolder& removed = {});

// The same for every folder of the container, found by a bottom-up walk of its own: the
// counterparts in `target_root` of the container's folders, deepest first, `target_root`
// itself last.
void clean_empty_dirs(FileSystem& fs, const std::string& target_root, const std::string& mod_src,
                      JobMessages& messages, std::mutex* removal_lock = nullptr, const RemovedFolder& removed = {});

}  // namespace varnholt
