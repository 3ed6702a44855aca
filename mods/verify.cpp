#include "mods/verify.h"

#include <map>
#include <unordered_map>

#include "mods/folder_union_walk.h"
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

TargetState state_of(const TargetView& view) {
    switch (view.at) {
        case TargetKind::nothing: return TargetState::missing;
        case TargetKind::entry: return TargetState::replaced;
        case TargetKind::link: return view.link == LinkOwner::own_file ? TargetState::linked : TargetState::overridden;
    }
    return TargetState::missing;
}

// One file of a walked folder as the job would link it, and what is at its target.
Finding look_at_file(FolderSteps* target, ContainerIndex& owners, const Container& c, const std::string& rel,
                     const std::string& walked, const std::string& target_folder, const std::string& name) {
    Finding f{shown_file_path(rel, name), TargetState::missing, false, false, nullptr,
              file_target_of(walked, target_folder, name), target_folder, {}};
    if (target) f.view = look_at_target(*target, f.file, c, owners);
    f.state = state_of(f.view);
    f.backup = f.view.backup_present;
    f.owner = f.state == TargetState::overridden ? f.view.owner : nullptr;
    return f;
}

// What verify gathers of one container before it knows whether the container is active.
struct Gathered {
    Verdict verdict;
    std::vector<Finding> files;  // every file but the linked ones, in walk order
    std::vector<Finding> stale;
    std::optional<std::int64_t> linked_since;  // by the record: no link of the container is older
};

// Who a link in a game folder leads to, as far as the containers that carry its name there
// have read it already.
struct LinkSeen {
    const Container* owner = nullptr;  // the container it leads into, when one of ours
    bool owner_carries = false;        // that container has a file of this name here
};

// Verifies the containers of one game folder together: each of their folders once, and each
// folder of the game folder listed once for all of them.
class SharedFolderVerify {
public:
    SharedFolderVerify(FileSystem& fs, ContainerIndex& owners, const std::vector<const Container*>& containers,
                       const std::vector<Gathered*>& gathered)
        : fs_(fs), owners_(owners), containers_(containers), gathered_(gathered) {
        for (std::size_t i = 0; i < containers.size(); ++i) index_of_.emplace(containers[i], i);
    }

    void run() {
        std::vector<std::string> roots;
        for (const Container* c : containers_) roots.push_back(c->path);
        walk_together(fs_, roots, [this](const UnionStep& step) { visit(step); });
    }

private:
    void visit(const UnionStep& step) {
        const Container& first = *containers_[step.parts.front().root];
        const std::string target_folder = target_folder_of(first.path, first.destination, step.parts.front().path);
        const bool there = fs_.is_dir(target_folder);
        const std::unique_ptr<FolderSteps> target = there ? fs_.open_folder(target_folder) : nullptr;
        std::unordered_map<std::string_view, LinkSeen> seen;
        for (const UnionPart& part : step.parts) {
            const Container& c = *containers_[part.root];
            Gathered& g = *gathered_[part.root];
            if (!there) {
                Finding missing;
                missing.path = shown_path(step.rel);
                missing.target_folder = target_folder;
                g.verdict.missing_folders.push_back(std::move(missing));
            }
            const BackupNameClashes clashes(part.files);
            std::unique_ptr<FolderSteps> source;  // opened at the first linked file
            for (const std::string& name : part.files) {
                if (!job_handles_name(name) || !clashes.backed_up(name).empty()) continue;
                Finding f = look_at_file(target.get(), owners_, c, step.rel, part.path, target_folder, name);
                if (f.view.at == TargetKind::link) {
                    LinkSeen& link = seen[name];
                    link.owner = f.view.owner;
                    link.owner_carries = link.owner_carries || f.view.owner == &c;
                }
                if (f.state == TargetState::linked) {
                    if (!source) source = fs_.open_folder(part.path);
                    if (changed_since_linked(*source, *target, name, g.linked_since))
                        g.verdict.changed_since_linked.push_back(f.path);
                }
                file_seen(g, std::move(f));
            }
        }
        if (target) find_stale(*target, step.rel, target_folder, seen);
    }

    // The container's file was written after its link in the game folder was made (a game
    // update that wrote through the link, most likely). A file written before any link of the
    // container was made needs no look at its link.
    static bool changed_since_linked(FolderSteps& source, FolderSteps& target, const std::string& name,
                                     std::optional<std::int64_t> linked_since) {
        const std::optional<std::int64_t> written = source.written_at(name);
        if (!written || (linked_since && *written < *linked_since)) return false;
        const std::optional<std::int64_t> made = target.made_at(name);
        return made && *written > *made;
    }

    void file_seen(Gathered& g, Finding f) {
        Verdict& verdict = g.verdict;
        ++verdict.files;
        if (f.state == TargetState::linked) {
            ++verdict.linked;
            // A link of a container the record holds as not active is not the user's wish.
            if (!verdict.recorded || verdict.active) return;
            f.state = TargetState::stray;
        }
        g.files.push_back(std::move(f));
    }

    // Links in the game folder that lead into one of the containers at something it does not
    // have, where that container carries no file of the link's name.
    void find_stale(FolderSteps& target, const std::string& rel, const std::string& target_folder,
                    const std::unordered_map<std::string_view, LinkSeen>& seen) {
        for (const std::string& name : target.link_names()) {
            if (!job_handles_name(name)) continue;
            const auto read = seen.find(name);
            if (read != seen.end() && (!read->second.owner || read->second.owner_carries ||
                                       index_of_.count(read->second.owner) == 0))
                continue;
            const std::string link = winpath::join(target_folder, name);
            std::string destination;
            try {
                destination = link_destination(link, target.read_link(name));
            } catch (const FsError&) {
                continue;
            }
            const auto owner = index_of_.find(owners_.owner_of(destination));
            if (owner == index_of_.end() || fs_.present(destination)) continue;
            const Container& c = *owner->first;
            Finding f{shown_file_path(rel, name), TargetState::stale, false, false, nullptr,
                      FileTarget{name, destination, link, link + BACKUP_SUFFIX}, target_folder, {}};
            f.view.at = TargetKind::link;
            f.view.link = LinkOwner::own_container;
            f.view.owner = &c;
            f.view.backup_present = target.present(backup_name(f.file));
            f.view.backup_exists = f.view.backup_present && target.exists(backup_name(f.file));
            f.backup = f.view.backup_present;
            gathered_[owner->second]->stale.push_back(std::move(f));
        }
    }

    FileSystem& fs_;
    ContainerIndex& owners_;
    const std::vector<const Container*>& containers_;
    const std::vector<Gathered*>& gathered_;
    std::unordered_map<const Container*, std::size_t> index_of_;
};

// Whether the container is active, and which of its findings are problems for that.
void conclude(Gathered& g) {
    Verdict& verdict = g.verdict;
    if (!verdict.recorded) verdict.active = verdict.container->shown_active || verdict.linked > 0;
    for (Finding& f : g.files) {
        if (verdict.active || f.state == TargetState::stray) {
            verdict.problems.push_back(std::move(f));
        } else if (f.backup && f.state != TargetState::overridden) {
            f.occupied = f.state == TargetState::replaced;
            f.state = TargetState::orphaned_backup;
            verdict.problems.push_back(std::move(f));
        }
    }
    if (!verdict.active) verdict.missing_folders.clear();
    for (Finding& f : g.stale) verdict.problems.push_back(std::move(f));
}

// Files under a container that the record holds as activated later are where the stack puts
// them: out of the problems, counted by that container.
void take_out_covered(const ActivationRecord& record, Verdict& verdict) {
    const std::optional<std::size_t> place = record.place_of(*verdict.container);
    if (!place) return;
    std::map<std::size_t, std::pair<const Container*, int>> above;
    std::erase_if(verdict.problems, [&](const Finding& f) {
        if (f.state != TargetState::overridden || !f.owner) return false;
        const std::optional<std::size_t> owner_place = record.place_of(*f.owner);
        if (!owner_place || *owner_place <= *place) return false;
        auto& [owner, count] = above[*owner_place];
        owner = f.owner;
        ++count;
        return true;
    });
    for (const auto& [owner_place, covered] : above) verdict.covered.push_back(covered);
}

}  // namespace

void look_at_files(FileSystem& fs, ContainerIndex& owners, const Container& c, const FileLook& look) {
    walk_top_down(fs, c.path, [&](const WalkStep& step) {
        const std::string rel = winpath::relative(step.path, c.path);
        const std::string target_folder = target_folder_of(c.path, c.destination, step.path);
        const bool there = fs.is_dir(target_folder);
        if (look.folder_seen) look.folder_seen(rel, target_folder, there);
        const std::unique_ptr<FolderSteps> target = there ? fs.open_folder(target_folder) : nullptr;
        const BackupNameClashes clashes(step.files);
        for (const std::string& name : step.files) {
            if (!job_handles_name(name) || !clashes.backed_up(name).empty()) continue;
            Finding f = look_at_file(target.get(), owners, c, rel, step.path, target_folder, name);
            look.file_seen(f);
        }
        return true;
    });
}

bool recorded_active(const ActivationRecord& record, const Container& c) {
    if (const RecordedStep* half_done = record.interrupted_step(c.ref())) return half_done->mode == JobMode::link;
    return record.holds_active(c);
}

std::vector<Verdict> verify_containers(FileSystem& fs, ContainerIndex& owners, const std::vector<const Container*>& chosen,
                                       const ActivationRecord* record) {
    std::vector<Gathered> gathered(chosen.size());
    // The containers that link into one game folder, by that folder.
    std::map<std::string, std::pair<std::vector<const Container*>, std::vector<Gathered*>>> by_destination;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const Container& c = *chosen[i];
        Verdict& verdict = gathered[i].verdict;
        verdict.container = &c;
        if (c.refusal) continue;
        verdict.recorded = record != nullptr;
        if (record) {
            verdict.active = recorded_active(*record, c);
            if (const std::optional<std::size_t> place = record->place_of(c))
                gathered[i].linked_since = record->active[*place].linked_since;
        }
        auto& [containers, theirs] = by_destination[c.destination];
        containers.push_back(&c);
        theirs.push_back(&gathered[i]);
    }
    for (auto& [destination, group] : by_destination) SharedFolderVerify(fs, owners, group.first, group.second).run();

    std::vector<Verdict> verdicts;
    verdicts.reserve(chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (!chosen[i]->refusal) conclude(gathered[i]);
        if (record) take_out_covered(*record, gathered[i].verdict);
        verdicts.push_back(std::move(gathered[i].verdict));
    }
    return verdicts;
}

Verdict verify_container(FileSystem& fs, ContainerIndex& owners, const Container& c, const ActivationRecord* record) {
    return std::move(verify_containers(fs, owners, {&c}, record).front());
}

Verdict verify_container(FileSystem& fs, const ContainerList& all, const Container& c, const ActivationRecord* record) {
    ContainerIndex owners(all);
    return verify_container(fs, owners, c, record);
}

}  // namespace varnholt
