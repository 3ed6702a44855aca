#include "mods/file_steps.h"

#include <system_error>

#include "mods/folder_walk.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

bool makes_a_link(StepKind kind) {
    switch (kind) {
        case StepKind::link:
        case StepKind::relink:
        case StepKind::hand_back:
        case StepKind::backup_and_link:
        case StepKind::replace_link:
        case StepKind::replace_backup_and_link: return true;
        case StepKind::create_folder:
        case StepKind::unlink:
        case StepKind::unlink_and_restore:
        case StepKind::restore_backup:
        case StepKind::leave:
        case StepKind::remove_folder: return false;
    }
    return false;
}

// The steps that end in a link: whatever is in the way goes first.
void link_steps(FolderSteps& folder, const FileTarget& file, StepKind kind, bool& moved_aside) {
    switch (kind) {
        case StepKind::relink:
        case StepKind::hand_back:
        case StepKind::replace_link: folder.remove_link(file.name); break;
        case StepKind::replace_backup_and_link:
            folder.remove_file(backup_name(file));
            [[fallthrough]];
        case StepKind::backup_and_link:
            folder.rename_no_replace(file.name, backup_name(file));
            moved_aside = true;
            break;
        default: break;
    }
    // A link that appeared meanwhile makes this fail.
    folder.create_file_symlink(file.name, file.source);
}

void other_steps(FolderSteps& folder, const FileTarget& file, StepKind kind) {
    switch (kind) {
        case StepKind::unlink: folder.remove_link(file.name); break;
        case StepKind::unlink_and_restore:
            folder.remove_link(file.name);
            folder.rename_no_replace(backup_name(file), file.name);
            break;
        case StepKind::restore_backup: folder.rename_no_replace(backup_name(file), file.name); break;
        default: break;
    }
}

}  // namespace

bool carry_out(FolderSteps& folder, const FileTarget& file, const Step& step, JobMessages& messages) {
    bool moved_aside = false;
    try {
        if (makes_a_link(step.kind))
            link_steps(folder, file, step.kind, moved_aside);
        else
            other_steps(folder, file, step.kind);
        return true;
    } catch (const FsError& e) {
        messages.push_back(error_line(file.name, e.what()));
        if (!moved_aside) return false;
        try {
            folder.rename_no_replace(backup_name(file), file.name);
        } catch (const FsError& restore) {
            messages.push_back(error_line(file.name, restore.what()));
        }
        return false;
    }
}

namespace {

enum class Removal { removed, missing, not_empty, other };

// What one attempt to remove the folder told: a folder that holds entries, or nothing there,
// fails in a way that changes nothing and says so.
Removal try_remove(FileSystem& fs, const std::string& folder) {
    try {
        fs.remove_empty_dir(folder);
        return Removal::removed;
    } catch (const FsError& e) {
        const std::error_code& code = e.code();
        const auto is = [&code](std::errc value) { return code.value() == static_cast<int>(value); };
        if (code.category() == std::generic_category()) {
            if (is(std::errc::directory_not_empty) || is(std::errc::file_exists)) return Removal::not_empty;
            if (is(std::errc::no_such_file_or_directory)) return Removal::missing;
        }
#ifdef _WIN32
        if (code.category() == std::system_category()) {
            if (code.value() == 145) return Removal::not_empty;                   // ERROR_DIR_NOT_EMPTY
            if (code.value() == 2 || code.value() == 3) return Removal::missing;  // FILE_ / PATH_NOT_FOUND
        }
#endif
        return Removal::other;
    }
}

// The removal is tried first, as it settles the usual cases in one call: a folder that holds
// entries simply stays. Only a failure that says nothing is looked into by listing the
// folder, so that one that cannot be listed is reported. True when the folder went.
bool remove_if_empty(FileSystem& fs, const std::string& counterpart, JobMessages& messages) {
    const Removal first = try_remove(fs, counterpart);
    if (first == Removal::removed) return true;
    if (first == Removal::missing || first == Removal::not_empty) return false;
    if (first == Removal::other && !fs.exists(counterpart)) return false;
    bool empty = false;
    try {
        empty = fs.list_dir(counterpart).empty();
    } catch (const FsError& e) {
        messages.push_back(error_line(std::string(winpath::last_component(counterpart)), e.what()));
        return false;
    }
    if (!empty) return false;
    try {
        fs.remove_empty_dir(counterpart);
        return true;
    } catch (const FsError&) {
        return false;  // something appeared in it, or it is held open: it simply stays
    }
}

}  // namespace

Counterpart counterpart_of(const std::string& target_root, const std::string& mod_src,
                           const std::string& walked_folder) {
    std::string rel = winpath::relative(walked_folder, mod_src);
    std::string path = rel == "." ? target_root : winpath::join(target_root, rel);
    return {std::move(path), std::move(rel), std::nullopt};
}

void remove_empty_counterparts(FileSystem& fs, const std::vector<Counterpart>& counterparts, JobMessages& messages,
                               std::mutex* removal_lock, const RemovedFolder& removed) {
    for (const Counterpart& counterpart : counterparts) {
        const auto guard = removal_lock ? std::unique_lock(*removal_lock) : std::unique_lock<std::mutex>();
        if (counterpart.holds_a_file || (counterpart.id && fs.folder_id(counterpart.path) != counterpart.id)) continue;
        if (remove_if_empty(fs, counterpart.path, messages) && removed) removed(counterpart);
    }
}

void clean_empty_dirs(FileSystem& fs, const std::string& target_root, const std::string& mod_src,
                      JobMessages& messages, std::mutex* removal_lock, const RemovedFolder& removed) {
    std::vector<Counterpart> counterparts;
    walk_bottom_up(fs, mod_src, [&](const WalkStep& step) {
        counterparts.push_back(counterpart_of(target_root, mod_src, step.path));
        return true;
    });
    remove_empty_counterparts(fs, counterparts, messages, removal_lock, removed);
}

}  // namespace varnholt
