#include "mods/repair.h"

#include "mods/file_steps.h"

namespace varnholt {

const char* repair_action_name(RepairAction action) {
    switch (action) {
        case RepairAction::create_folder: return "create-folder";
        case RepairAction::link: return "link";
        case RepairAction::backup_and_link: return "backup-and-link";
        case RepairAction::replace_backup_and_link: return "replace-backup-and-link";
        case RepairAction::replace_link: return "replace-link";
        case RepairAction::unlink: return "unlink";
        case RepairAction::unlink_and_restore: return "unlink-and-restore";
        case RepairAction::restore_backup: return "restore-backup";
        case RepairAction::drop_backup: return "drop-backup";
        case RepairAction::leave: return "leave";
    }
    return "?";
}

namespace {

RepairStep decide(const Container* c, const Finding& f, const RepairOptions& options) {
    RepairStep step{c, RepairAction::leave, f, {}};
    const auto unless = [&](bool chosen, RepairAction action, const char* option) {
        if (chosen)
            step.action = action;
        else
            step.option = option;
    };
    switch (f.state) {
        case TargetState::linked: break;
        case TargetState::missing: step.action = RepairAction::link; break;
        case TargetState::replaced:
            if (!f.backup)
                step.action = RepairAction::backup_and_link;
            else
                unless(options.drop_old_backups, RepairAction::replace_backup_and_link, "--drop-old-backups");
            break;
        case TargetState::overridden:
            unless(options.take_over, RepairAction::replace_link, "--take-over");
            break;
        case TargetState::stale:
            step.action = f.backup ? RepairAction::unlink_and_restore : RepairAction::unlink;
            break;
        case TargetState::orphaned_backup:
            if (!f.occupied)
                step.action = RepairAction::restore_backup;
            else
                unless(options.drop_old_backups, RepairAction::drop_backup, "--drop-old-backups");
            break;
    }
    return step;
}

}  // namespace

std::vector<RepairStep> plan_repair(const Verdict& verdict, const RepairOptions& options) {
    std::vector<RepairStep> steps;
    for (const Finding& folder : verdict.missing_folders)
        steps.push_back({verdict.container, RepairAction::create_folder, folder, {}});
    for (const Finding& f : verdict.problems) steps.push_back(decide(verdict.container, f, options));
    return steps;
}

JobMessages apply_repair_step(FileSystem& fs, const RepairStep& step) {
    JobMessages messages;
    const FileTarget& file = step.finding.file;
    try {
        switch (step.action) {
            case RepairAction::create_folder: fs.create_dirs(step.finding.target_folder); break;
            case RepairAction::replace_backup_and_link:
                fs.remove_file(file.backup);
                link_file(fs, file, messages);
                break;
            case RepairAction::link:
                fs.create_dirs(step.finding.target_folder);
                link_file(fs, file, messages);
                break;
            case RepairAction::backup_and_link:
            case RepairAction::replace_link: link_file(fs, file, messages); break;
            case RepairAction::unlink:
            case RepairAction::unlink_and_restore: unlink_file(fs, file, messages); break;
            case RepairAction::restore_backup: fs.rename_no_replace(file.backup, file.target); break;
            case RepairAction::drop_backup: fs.remove_file(file.backup); break;
            case RepairAction::leave: break;
        }
    } catch (const FsError& e) {
        messages.push_back(error_line(file.name.empty() ? step.finding.path : file.name, e.what()));
    }
    return messages;
}

}  // namespace varnholt
