#include "mods/verify.h"

#include <unordered_set>

#include "mods/folder_walk.h"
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
        case TargetState::stray: return "stray";
    }
    return "?";
}

BackupNote backup_note(const Finding& f) {
    if (f.state == TargetState::orphaned_backup) return f.occupied ? BackupNote::file_in_front : BackupNote::nothing_in_front;
    return f.backup ? BackupNote::beside : BackupNote::none;
}

namespace {

struct WalkedFolder {
    std::string rel;  // relative to the container, as the job forms it
    std::string target_folder;
    std::unordered_set<std::string> files;
};

TargetState state_of(const TargetView& view) {
    switch (view.at) {
        case TargetKind::nothing: return TargetState::missing;
        case TargetKind::entry: return TargetState::replaced;
        case TargetKind::link: return view.link == LinkOwner::own_file ? TargetState::linked : TargetState::overridden;
    }
    return TargetState::missing;
}

// Links in a counterpart folder, other than at the container's own files, that point into
// the container at something that is not there.
void find_stale(FileSystem& fs, const Container& c, const WalkedFolder& folder, std::vector<Finding>& out) {
    std::vector<DirEntry> entries;
    try {
        entries = fs.list_dir(folder.target_folder);
    } catch (const FsError&) {
        return;
    }
    const std::unique_ptr<FolderSteps> steps = fs.open_folder(folder.target_folder);
    for (const DirEntry& e : entries) {
        if (e.kind != EntryKind::file || folder.files.count(e.name) > 0 || !job_handles_name(e.name)) continue;
        if (!steps->is_symlink(e.name)) continue;
        const std::string link = winpath::join(folder.target_folder, e.name);
        std::string destination;
        try {
            destination = link_destination(link, steps->read_link(e.name));
        } catch (const FsError&) {
            continue;
        }
        if (!lies_inside(destination, c.normalised) || fs.present(destination)) continue;
        Finding f{shown_file_path(folder.rel, e.name), TargetState::stale, false, false, nullptr,
                  FileTarget{e.name, destination, link, link + BACKUP_SUFFIX}, folder.target_folder, {}};
        f.view.at = TargetKind::link;
        f.view.link = LinkOwner::own_container;
        f.view.owner = &c;
        f.view.backup_present = steps->present(backup_name(f.file));
        f.view.backup_exists = f.view.backup_present && steps->exists(backup_name(f.file));
        f.backup = f.view.backup_present;
        out.push_back(std::move(f));
    }
}

}  // namespace

void look_at_files(FileSystem& fs, ContainerIndex& owners, const Container& c, const FileLook& look) {
    walk_top_down(fs, c.path, [&](const WalkStep& step) {
        const std::string rel = winpath::relative(step.path, c.path);
        const std::string target_folder = target_folder_of(c.path, c.destination, step.path);
        const bool there = fs.is_dir(target_folder);
        if (look.folder_seen) look.folder_seen(rel, target_folder, there);
        const std::unique_ptr<FolderSteps> target = fs.open_folder(target_folder);
        const BackupNameClashes clashes(step.files);
        for (const std::string& name : step.files) {
            if (!job_handles_name(name) || !clashes.backed_up(name).empty()) continue;
            Finding f{shown_file_path(rel, name), TargetState::missing, false, false, nullptr,
                      file_target_of(step.path, target_folder, name), target_folder, {}};
            if (there) f.view = look_at_target(*target, f.file, c, owners);
            f.state = state_of(f.view);
            f.backup = f.view.backup_present;
            f.owner = f.state == TargetState::overridden ? f.view.owner : nullptr;
            look.file_seen(f);
        }
        return true;
    });
}

bool recorded_active(const ActivationRecord& record, const Container& c) {
    if (const RecordedStep* half_done = record.interrupted_step(c.ref())) return half_done->mode == JobMode::link;
    return record.holds_active(c);
}

Verdict verify_container(FileSystem& fs, ContainerIndex& owners, const Container& c, const ActivationRecord* record) {
    Verdict verdict;
    verdict.container = &c;
    if (c.refusal) return verdict;
    verdict.recorded = record != nullptr;
    if (record) verdict.active = recorded_active(*record, c);

    std::vector<WalkedFolder> folders;
    std::vector<Finding> files;  // every file but the linked ones, in walk order
    FileLook look;
    look.folder_seen = [&](const std::string& rel, const std::string& target_folder, bool there) {
        if (!there) {
            Finding missing;
            missing.path = shown_path(rel);
            missing.target_folder = target_folder;
            verdict.missing_folders.push_back(std::move(missing));
        }
        // Only a folder that is there can hold stale links.
        if (there) folders.push_back({rel, target_folder, {}});
    };
    look.file_seen = [&](Finding& f) {
        ++verdict.files;
        if (!folders.empty() && folders.back().target_folder == f.target_folder) folders.back().files.insert(f.file.name);
        if (f.state == TargetState::linked) {
            ++verdict.linked;
            const std::optional<std::int64_t> written = fs.written_at(f.file.source);
            const std::optional<std::int64_t> made = fs.made_at(f.file.target);
            if (written && made && *written > *made) verdict.changed_since_linked.push_back(f.path);
            // A link of a container the record holds as not active is not the user's wish.
            if (!verdict.recorded || verdict.active) return;
            f.state = TargetState::stray;
        }
        files.push_back(std::move(f));
    };
    look_at_files(fs, owners, c, look);

    if (!verdict.recorded) verdict.active = c.shown_active || verdict.linked > 0;
    for (Finding& f : files) {
        if (verdict.active || f.state == TargetState::stray) {
            verdict.problems.push_back(std::move(f));
        } else if (f.backup && f.state != TargetState::overridden) {
            f.occupied = f.state == TargetState::replaced;
            f.state = TargetState::orphaned_backup;
            verdict.problems.push_back(std::move(f));
        }
    }
    if (!verdict.active) verdict.missing_folders.clear();
    for (const WalkedFolder& folder : folders) find_stale(fs, c, folder, verdict.problems);
    return verdict;
}

Verdict verify_container(FileSystem& fs, const ContainerList& all, const Container& c, const ActivationRecord* record) {
    ContainerIndex owners(all);
    return verify_container(fs, owners, c, record);
}

}  // namespace varnholt
