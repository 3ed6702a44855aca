#include "mods/verify.h"

#include <set>

#include "mods/folder_walk.h"
#include "mods/job_targets.h"
#include "mods/link_owner.h"
#include "platform/win_path.h"

namespace varnholt {

const char* state_name(TargetState state) {
    switch (state) {
        case TargetState::linked: return "linked";
        case TargetState::missing: return "missing";
        case TargetState::replaced: return "replaced";
        case TargetState::overridden: return "overridden";
        case TargetState::stale: return "stale";
        case TargetState::orphaned_backup: return "orphaned-backup";
    }
    return "?";
}

namespace {

struct WalkedFolder {
    std::string rel;           // relative to the container, as the job forms it
    std::string target_folder;
    std::string walked;
    std::set<std::string> files;
};

std::string rel_path(const std::string& folder_rel, const std::string& name) {
    return shown_path(folder_rel == "." ? name : winpath::join(folder_rel, name));
}

// Links in a counterpart folder, other than at the container's own files, that point into
// the container at something that is not there.
void find_stale(FileSystem& fs, const ContainerList& all, const Container& c, const WalkedFolder& folder,
                std::vector<Finding>& out) {
    if (!fs.is_dir(folder.target_folder)) return;
    std::vector<DirEntry> entries;
    try {
        entries = fs.list_dir(folder.target_folder);
    } catch (const FsError&) {
        return;
    }
    const std::string container = winpath::normalise(c.path);
    for (const DirEntry& e : entries) {
        if (e.kind != EntryKind::file || folder.files.count(e.name) > 0 || !job_handles_name(e.name)) continue;
        const std::string link = winpath::join(folder.target_folder, e.name);
        if (!fs.is_symlink(link)) continue;
        const LinkView view = view_link(fs, all, link);
        if (!view.readable || !lies_inside(view.destination, container) || fs.present(view.destination)) continue;
        FileTarget file{e.name, view.destination, link, link + ".orig"};
        out.push_back({rel_path(folder.rel, e.name), TargetState::stale, fs.present(file.backup), false, nullptr,
                       file, folder.target_folder});
    }
}

}  // namespace

Verdict verify_container(FileSystem& fs, const ContainerList& all, const Container& c) {
    Verdict verdict;
    verdict.container = &c;
    if (c.refusal) return verdict;

    std::vector<WalkedFolder> folders;
    std::vector<Finding> files;  // every file but the linked ones, in walk order
    walk_top_down(fs, c.path, [&](const WalkStep& step) {
        WalkedFolder folder{winpath::relative(step.path, c.path), target_folder_of(c.path, c.destination, step.path),
                            step.path, {}};
        if (!fs.is_dir(folder.target_folder)) {
            Finding missing;
            missing.path = shown_path(folder.rel);
            missing.target_folder = folder.target_folder;
            verdict.missing_folders.push_back(std::move(missing));
        }
        for (const std::string& name : step.files) {
            if (!job_handles_name(name)) continue;
            folder.files.insert(name);
            ++verdict.files;
            Finding f{rel_path(folder.rel, name), TargetState::missing, false, false, nullptr,
                      file_target_of(step.path, folder.target_folder, name), folder.target_folder};
            f.backup = fs.present(f.file.backup);
            if (fs.is_symlink(f.file.target)) {
                const LinkView view = view_link(fs, all, f.file.target);
                if (view.readable && view.destination == winpath::normalise(f.file.source)) {
                    ++verdict.linked;
                    continue;
                }
                f.state = TargetState::overridden;
                f.owner = view.owner;
            } else if (fs.present(f.file.target)) {
                f.state = TargetState::replaced;
            }
            files.push_back(std::move(f));
        }
        folders.push_back(std::move(folder));
        return true;
    });

    verdict.active = c.shown_active || verdict.linked > 0;
    for (Finding& f : files) {
        if (verdict.active) {
            verdict.problems.push_back(std::move(f));
        } else if (f.backup && f.state != TargetState::overridden) {
            f.occupied = f.state == TargetState::replaced;
            f.state = TargetState::orphaned_backup;
            verdict.problems.push_back(std::move(f));
        }
    }
    if (!verdict.active) verdict.missing_folders.clear();
    for (const WalkedFolder& folder : folders) find_stale(fs, all, c, folder, verdict.problems);
    return verdict;
}

}  // namespace varnholt
