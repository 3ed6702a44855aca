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
        case StepKind::restore_backup: return "restore-backup";
        case StepKind::drop_backup: return "drop-backup";
        case StepKind::leave: return step.hold == Hold::backup_exists ? "skip-backup-exists" : "leave";
        case StepKind::remove_folder: return "remove-folder";
    }
    return "?";
}

bool changes_something(const Step& step) { return step.kind != StepKind::leave; }

namespace {

bool is_ours(LinkOwner link) { return link == LinkOwner::own_file || link == LinkOwner::own_container; }

Step towards_linked(const TargetView& here, const StepRules& rules) {
    switch (here.at) {
        case TargetKind::nothing: return {StepKind::link};
        case TargetKind::entry:
            if (!here.backup_exists) return {StepKind::backup_and_link};
            if (rules.drop_old_backups) return {StepKind::replace_backup_and_link};
            return {StepKind::leave, Hold::backup_exists};
        case TargetKind::link:
            if (here.link == LinkOwner::own_file)
                return rules.renew_own_links ? Step{StepKind::relink} : Step{StepKind::leave};
            if (here.link == LinkOwner::own_container || rules.act_on_foreign_links) return {StepKind::replace_link};
            return {StepKind::leave, Hold::foreign_link};
    }
    return {StepKind::leave};
}

Step towards_unlinked(const TargetView& here, const StepRules& rules) {
    if (here.at == TargetKind::link) {
        if (!is_ours(here.link) && !rules.act_on_foreign_links) return {StepKind::leave};
        return {here.backup_exists ? StepKind::unlink_and_restore : StepKind::unlink};
    }
    if (!rules.restore_orphaned_backups || !here.backup_present) return {StepKind::leave};
    if (here.at == TargetKind::nothing) return {StepKind::restore_backup};
    return rules.drop_old_backups ? Step{StepKind::drop_backup} : Step{StepKind::leave, Hold::file_in_front};
}

}  // namespace

Step decide(const TargetView& here, JobMode mode, const StepRules& rules) {
    switch (mode) {
        case JobMode::link: return towards_linked(here, rules);
        case JobMode::unlink: return towards_unlinked(here, rules);
    }
    return {StepKind::leave};
}

}  // namespace varnholt
