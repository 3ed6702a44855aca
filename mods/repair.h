#pragma once

#include <string>
#include <vector>

#include "mods/job_message.h"
#include "mods/verify.h"
#include "platform/file_system.h"

namespace varnholt {

// The two repairs that delete or overwrite something Varnholt did not make; off unless asked.
struct RepairOptions {
    // A file in front of an old NAME.orig (the game put a new one there): the old backup is
    // deleted. For an active container the new file then becomes the backup and is linked;
    // otherwise it simply stays.
    bool drop_old_backups = false;
    // A link to another file (another container's, or anyone's) where this container's
    // should be: it is replaced by this container's link.
    bool take_over = false;
};

enum class RepairAction {
    create_folder,            // a missing game folder of an active container is made
    link,                     // missing: the link is made; a backup beside it stays
    backup_and_link,          // replaced, no backup: the file becomes NAME.orig, then the link
    replace_backup_and_link,  // replaced, with a backup (drop_old_backups): the old backup goes
    replace_link,             // overridden (take_over): the other link is replaced
    unlink,                   // stale: the link is deleted
    unlink_and_restore,       // stale: the link is deleted and NAME.orig becomes NAME again
    restore_backup,           // orphaned backup, nothing in front: NAME.orig becomes NAME again
    drop_backup,              // orphaned backup behind a file (drop_old_backups): it is deleted
    leave,                    // left as it is: the only way on deletes or overwrites something
};

// "create-folder", "link", ...
const char* repair_action_name(RepairAction action);

struct RepairStep {
    const Container* container;
    RepairAction action;
    Finding finding;  // the problem it mends (create_folder: only path and target_folder)
    // leave: the option that would do it, "--drop-old-backups" or "--take-over"
    std::string option;
};

// The least change that puts the container back the way an activation leaves it (or, for one
// that is not active, as a deactivation leaves it), from a verdict of verify_container.
std::vector<RepairStep> plan_repair(const Verdict& verdict, const RepairOptions& options);

// Carries out one step (leave does nothing). Never throws: failures are returned as error lines.
JobMessages apply_repair_step(FileSystem& fs, const RepairStep& step);

}  // namespace varnholt
