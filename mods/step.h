#pragma once

#include "mods/job_mode.h"
#include "mods/target_view.h"

namespace varnholt {

// One step at a file's target in a game folder, or at one of its folders. Every road takes
// its file steps from decide(): the job carries them out, the dry run runs the job against
// its picture of the game folder, and repair chooses them for the state it puts back.
enum class StepKind {
    create_folder,            // the game folder is made
    link,                     // nothing there: the link is made
    relink,                   // the container's own link is there: it is deleted and made anew
    backup_and_link,          // the game's file becomes NAME.orig, then the link is made
    replace_link,             // another link is there (another container's or anyone's): it is replaced
    replace_backup_and_link,  // a file in front of an old NAME.orig: the old backup goes, the file becomes it, then the link
    unlink,                   // the link is deleted
    unlink_and_restore,       // the link is deleted and NAME.orig becomes NAME again
    hand_back,                // the link is deleted and the file of the container below in the stack linked
    restore_backup,           // NAME.orig with nothing in front: it becomes NAME again
    leave,                    // nothing is done; the step's hold says why
    remove_folder,            // the game folder ends up empty and is removed
};

inline constexpr StepKind STEP_KINDS[] = {
    StepKind::create_folder,  StepKind::link,        StepKind::relink,
    StepKind::backup_and_link, StepKind::replace_link, StepKind::replace_backup_and_link,
    StepKind::unlink,         StepKind::unlink_and_restore, StepKind::hand_back, StepKind::restore_backup,
    StepKind::leave,          StepKind::remove_folder,
};

// Why a step leaves a target as it is.
enum class Hold {
    none,             // nothing to do there
    backup_exists,    // a file (or a link not ours) where the link goes, and NAME.orig is taken already
    foreign_link,     // where the link goes, a link that is not this container's (left without take-over)
    file_in_front,    // an orphaned NAME.orig behind a file the game put there
    other_container,  // unlinking: the link there is another container's
    not_ours,         // unlinking: a link Varnholt did not make, or a file, where the link was
    backup_is_ours,   // unlinking: NAME.orig is a link into one of our containers, no backup; it stays
    backup_name,      // the container's file is named as the backup of another file it carries
};

struct Step {
    StepKind kind;
    Hold hold = Hold::none;
    bool operator==(const Step&) const = default;
};

// "create-folder", "link", "relink", ...; a step left because the backup exists is
// "skip-backup-exists", any other left step "leave".
const char* step_name(const Step& step);

// Whether carrying the step out changes something in the game folder.
bool changes_something(const Step& step);

// How far steps may go beyond the plain ones. The defaults are the job's.
struct StepRules {
    // The container's own link is deleted and made anew (the job); otherwise it is left.
    bool renew_own_links = true;
    // Linking over a link that is not this container's: another container's is replaced, one
    // that is not ours is kept as NAME.orig (the job); otherwise both are left (repair, unless
    // it takes over). Unlinking never deletes a link that is not this container's.
    bool take_over_links = true;
    // Linking over a file the game put in front of an old NAME.orig: the old backup may be
    // deleted (repair of an active container, when asked).
    bool drop_old_backups = false;
    // Unlinking brings back a NAME.orig that has no link of this container in front of it
    // (repair of a container that is not active).
    bool restore_orphaned_backups = false;
};

// The step that takes a target as `here` shows it towards what `mode` leaves: this
// container's link there (link), or none of its links and the game's file back (unlink).
Step decide(const TargetView& here, JobMode mode, const StepRules& rules = {});

}  // namespace varnholt
