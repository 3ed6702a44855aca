/*
 * decide() turns what a TargetView shows, plus the job mode, into one Step, through towards_linked
 * or towards_unlinked. StepRules widen which cases get a changing step instead of leave. step_name
 * gives each step its log text. changes_something separates leave from every other kind, including
 * create_folder and remove_folder.
 */
#include "mods/step.h"

namespace varnholt {

const char* step_name(const Step& step) {
    switch (step.kind) {
        case StepKind::create_folder: return "create-folder";
        case StepKind::link: return "link";
        case StepKind::relink: return "relink";
        case StepKind::backup_and_link: return "backup-and-link";
        case StepKind::replace_link: return "replace-link";
        case StepKind::replace_backup_and_link: return "replace-backup-and-link";
        case StepKind::unlink: return "unlink";
        case StepKind::unlink_and_restore: return "unlink-and-restore";
        case StepKind::hand_back: return "hand-back";
        case StepKind::restore_backup: return "restore-backup";
        case StepKind::leave:
            // Among leave steps, only a backup_exists or backup_name hold gets its own name. Every
            // other hold prints as leave.
            if (step.hold == Hold::backup_exists) return "skip-backup-exists";
            return step.hold == Hold::backup_name ? "skip-backup-name" : "leave";
        case StepKind::remove_folder: return "remove-folder";
    }
    // Reached only for a kind value outside the listed enumerators.
    return "?";
}

bool changes_something(const Step& step) { return step.kind != StepKind::leave; }

namespace {

bool is_ours(LinkOwner link) { return link == LinkOwner::own_file || link == LinkOwner::own_container; }

// Example: a game file stands at the target. Without NAME.orig the step is backup_and_link. With
// NAME.orig already there it is leave with backup_exists, unless drop_old_backups turns it into
// replace_backup_and_link.
Step towards_linked(const TargetView& here, const StepRules& rules) {
    switch (here.at) {
        case TargetKind::nothing: return {StepKind::link};
        case TargetKind::entry:
            if (!here.backup_exists) return {StepKind::backup_and_link};
            if (rules.drop_old_backups) return {StepKind::replace_backup_and_link};
            return {StepKind::leave, Hold::backup_exists};
        case TargetKind::link:
            switch (here.link) {
                case LinkOwner::own_file:
                    return rules.renew_own_links ? Step{StepKind::relink} : Step{StepKind::leave};
                // A link to another path in this same container is replaced whatever the rules,
                // since it is already this container's.
                case LinkOwner::own_container: return {StepKind::replace_link};
                case LinkOwner::other_container:
                    return rules.take_over_links ? Step{StepKind::replace_link} : Step{StepKind::leave, Hold::foreign_link};
                case LinkOwner::none:
                case LinkOwner::not_ours:
                    // Kept as the game's file is kept: it comes back when the container goes.
                    if (!rules.take_over_links) return {StepKind::leave, Hold::foreign_link};
                    // backup_exists follows links, so a broken link at NAME.orig does not block
                    // the backup here.
                    return here.backup_exists ? Step{StepKind::leave, Hold::backup_exists} : Step{StepKind::backup_and_link};
            }
    }
    return {StepKind::leave};
}

Step towards_unlinked(const TargetView& here, const StepRules& rules) {
    switch (here.at) {
        case TargetKind::link:
            // Whatever stands at NAME.orig comes back, a broken link too: a link that was not
            // ours was kept there.
            if (here.link == LinkOwner::own_file && here.below) return {StepKind::hand_back};
            if (is_ours(here.link)) {
                // NAME.orig that links into one of our containers is no game file, so it is never
                // restored. The hold records why.
                if (here.backup_is_ours) return {StepKind::unlink, Hold::backup_is_ours};
                return {here.backup_present ? StepKind::unlink_and_restore : StepKind::unlink};
            }
            return {StepKind::leave, here.link == LinkOwner::other_container ? Hold::other_container : Hold::not_ours};
        case TargetKind::nothing:
            // A backup that is a link of ours is never brought back, even when
            // restore_orphaned_backups is set.
            if (rules.restore_orphaned_backups && here.backup_present && !here.backup_is_ours)
                return {StepKind::restore_backup};
            return {StepKind::leave};
        case TargetKind::entry:
            // A backup behind a file is not deleted for a container that is not active: it may
            // be the user's own.
            if (rules.restore_orphaned_backups && here.backup_present) return {StepKind::leave, Hold::file_in_front};
            return {StepKind::leave, Hold::not_ours};
    }
    return {StepKind::leave};
}

}  // namespace

Step decide(const TargetView& here, JobMode mode, const StepRules& rules) {
    switch (mode) {
        case JobMode::link: return towards_linked(here, rules);
        case JobMode::unlink: return towards_unlinked(here, rules);
    }
    // Reached only for a mode value outside the listed enumerators.
    return {StepKind::leave};
}

}  // namespace varnholt
