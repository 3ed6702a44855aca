#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mods/activation_record.h"
#include "mods/container_index.h"
#include "mods/container_list.h"
#include "mods/job_targets.h"
#include "mods/target_view.h"
#include "platform/file_system.h"

namespace varnholt {

// The state of one target in the game folder, seen from the container that carries its file.
enum class TargetState {
    linked,           // a link whose text is this container's file
    missing,          // nothing there
    replaced,         // an ordinary file (or folder) where the link should be
    overridden,       // a link to another file
    stale,            // a link into this container at a file it no longer has
    orphaned_backup,  // NAME.orig with no link in front of it, the container not active
    stray,            // a link of the container's own, which the record holds as not active
};

// "linked", "missing", ...
const char* state_name(TargetState state);

struct Finding {
    std::string path;  // relative to the container, "/" between components
    TargetState state;
    bool backup = false;               // NAME.orig is there beside it
    bool occupied = false;             // orphaned_backup: an ordinary file stands in front of it
    const Container* owner = nullptr;  // overridden: the container the link belongs to, when ours
    FileTarget file;                   // the paths the job uses for it
    std::string target_folder;
    TargetView view;                   // what the state was read from
};

// What a problem's description says of NAME.orig beside the target.
enum class BackupNote {
    none,
    beside,            // a backup beside the target
    file_in_front,     // an orphaned backup with an ordinary file in front of it
    nothing_in_front,  // an orphaned backup with nothing in front of it
};
BackupNote backup_note(const Finding& finding);

// Whose link overrides the file: the container when it is one of ours, nullptr when not
// (or when the finding is not overridden).
inline const Container* overriding_owner(const Finding& finding) {
    return finding.state == TargetState::overridden ? finding.owner : nullptr;
}

struct Verdict {
    const Container* container = nullptr;
    int files = 0;
    int linked = 0;
    // Active by the activation record; without one, shown as active or with at least one
    // file linked. An active container should have every file linked; one that is not active
    // only has problems with stray and stale links and orphaned backups.
    bool active = false;
    bool recorded = false;  // `active` comes from the record
    std::vector<Finding> problems;
    std::vector<Finding> missing_folders;  // active: game folders an activation would make (path, target_folder)
    // Linked files written since their link was made: by a game update through the link, or
    // by the user. No problem, but worth knowing (paths as in `problems`).
    std::vector<std::string> changed_since_linked;
    // Active by the record: files whose target holds the link of a container activated after
    // this one, which carries the same file. The stack's order, no problem: each such
    // container with how many, in activation order.
    std::vector<std::pair<const Container*, int>> covered;
};

// Every file of the container as verify sees it, linked ones too, in walk order; changes
// nothing. `folder_seen` is told of each walked folder first: its path relative to the
// container, its game folder, and whether that is there.
struct FileLook {
    std::function<void(const std::string& rel, const std::string& target_folder, bool there)> folder_seen;
    std::function<void(Finding&)> file_seen;
};
void look_at_files(FileSystem& fs, ContainerIndex& owners, const Container& container, const FileLook& look);

// Looks at every file of the container and at the links in its counterpart folders; changes
// nothing. A refused container gives no files and no problems. With a record, whether the
// container is active is the record's word (a job that never ended on it counts by what it
// was to do).
Verdict verify_container(FileSystem& fs, ContainerIndex& owners, const Container& container,
                         const ActivationRecord* record = nullptr);
// The verdicts of several containers, in their order, as verify_container gives each: the
// containers that share a game folder are walked together, so that each folder of the game
// folder is listed and each of its links read once for all of them.
std::vector<Verdict> verify_containers(FileSystem& fs, ContainerIndex& owners,
                                       const std::vector<const Container*>& chosen,
                                       const ActivationRecord* record = nullptr);
Verdict verify_container(FileSystem& fs, const ContainerList& all, const Container& container,
                         const ActivationRecord* record = nullptr);

// Whether the record holds the container as active (or a job that never ended was to
// activate it).
bool recorded_active(const ActivationRecord& record, const Container& container);

}  // namespace varnholt
