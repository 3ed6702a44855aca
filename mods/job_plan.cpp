#include "mods/job_plan.h"

#include <map>
#include <set>

#include "mods/folder_walk.h"
#include "mods/job_targets.h"
#include "mods/link_owner.h"
#include "platform/win_path.h"

namespace varnholt {

const char* action_name(PlanAction action) {
    switch (action) {
        case PlanAction::link: return "link";
        case PlanAction::backup_and_link: return "backup-and-link";
        case PlanAction::replace_link: return "replace-link";
        case PlanAction::skip_backup_exists: return "skip-backup-exists";
        case PlanAction::unlink: return "unlink";
        case PlanAction::unlink_and_restore: return "unlink-and-restore";
        case PlanAction::leave: return "leave";
        case PlanAction::create_folder: return "create-folder";
        case PlanAction::remove_folder: return "remove-folder";
    }
    return "?";
}

namespace {

// The game folders as the job would leave them so far: what its earlier steps put at a path
// (by normalised text) wins over what the disk holds now.
class Foresight {
public:
    enum class Kind { nothing, entry, link };
    struct State {
        Kind kind;
        const Container* owner = nullptr;  // for links
    };

    Foresight(FileSystem& fs, const ContainerList& all) : fs_(fs), all_(all) {}

    State at(const std::string& path) const {
        if (const auto it = changed_.find(winpath::normalise(path)); it != changed_.end()) return it->second;
        if (fs_.is_symlink(path)) return {Kind::link, view_link(fs_, all_, path).owner};
        return {fs_.present(path) ? Kind::entry : Kind::nothing};
    }
    // Follows links only as far as the disk does; what the plan itself links counts as there.
    bool exists(const std::string& path) const {
        if (const auto it = changed_.find(winpath::normalise(path)); it != changed_.end())
            return it->second.kind != Kind::nothing;
        return fs_.exists(path);
    }
    bool is_dir(const std::string& path) const {
        const std::string key = winpath::normalise(path);
        if (made_dirs_.count(key) > 0) return true;
        if (const auto it = changed_.find(key); it != changed_.end()) return false;
        return fs_.is_dir(path);
    }
    void set(const std::string& path, State state) { changed_[winpath::normalise(path)] = state; }
    void make_dir(const std::string& path) { made_dirs_.insert(winpath::normalise(path)); }

    // Whether the folder would hold no entry: everything listed there now is gone by then.
    // Only unlinking empties folders, and it puts nothing new into them.
    bool empties(const std::string& folder) const {
        try {
            for (const DirEntry& e : fs_.list_dir(folder))
                if (at(winpath::join(folder, e.name)).kind != Kind::nothing) return false;
        } catch (const FsError&) {
            return false;  // the job could not list it either
        }
        return true;
    }

private:
    FileSystem& fs_;
    const ContainerList& all_;
    std::map<std::string, State> changed_;
    std::set<std::string> made_dirs_;
};

using Kind = Foresight::Kind;

std::string rel_of(const Container& c, const std::string& walked, const std::string& name = {}) {
    std::string rel = winpath::relative(walked, c.path);
    if (!name.empty()) rel = rel == "." ? name : winpath::join(rel, name);
    return shown_path(rel);
}

void plan_link(Foresight& world, const Container& c, const WalkStep& step, std::vector<PlanStep>& out) {
    const std::string folder = target_folder_of(c.path, c.destination, step.path);
    if (!world.is_dir(folder)) {
        out.push_back({&c, rel_of(c, step.path), PlanAction::create_folder});
        world.make_dir(folder);
    }
    for (const std::string& name : step.files) {
        if (!job_handles_name(name)) continue;
        const FileTarget file = file_target_of(step.path, folder, name);
        const Foresight::State here = world.at(file.target);
        PlanStep planned{&c, rel_of(c, step.path, name), PlanAction::link};
        if (here.kind == Kind::link) {
            planned.action = PlanAction::replace_link;
            planned.owner = here.owner;
        } else if (here.kind == Kind::entry) {
            if (world.exists(file.backup)) {
                out.push_back({&c, planned.path, PlanAction::skip_backup_exists});
                continue;
            }
            planned.action = PlanAction::backup_and_link;
            world.set(file.backup, {Kind::entry});
        }
        world.set(file.target, {Kind::link, &c});
        out.push_back(planned);
    }
}

void plan_unlink(Foresight& world, const Container& c, const WalkStep& step, std::vector<PlanStep>& out) {
    const std::string folder = target_folder_of(c.path, c.destination, step.path);
    for (const std::string& name : step.files) {
        if (!job_handles_name(name)) continue;
        const FileTarget file = file_target_of(step.path, folder, name);
        const std::string rel = rel_of(c, step.path, name);
        if (world.at(file.target).kind != Kind::link) {
            out.push_back({&c, rel, PlanAction::leave});
        } else if (world.exists(file.backup)) {
            out.push_back({&c, rel, PlanAction::unlink_and_restore});
            world.set(file.target, {Kind::entry});
            world.set(file.backup, {Kind::nothing});
        } else {
            out.push_back({&c, rel, PlanAction::unlink});
            world.set(file.target, {Kind::nothing});
        }
    }
}

// The clean-up after a container's unlinking: its counterparts that end up empty, deepest first.
void plan_clean_up(FileSystem& fs, Foresight& world, const Container& c, std::vector<PlanStep>& out) {
    walk_bottom_up(fs, c.path, [&](const WalkStep& step) {
        const std::string rel = winpath::relative(step.path, c.path);
        const std::string counterpart = rel == "." ? c.destination : winpath::join(c.destination, rel);
        if (world.exists(counterpart) && world.is_dir(counterpart) && world.empties(counterpart)) {
            out.push_back({&c, shown_path(rel), PlanAction::remove_folder});
            world.set(counterpart, {Kind::nothing});
        }
        return true;
    });
}

}  // namespace

std::vector<PlanStep> plan_job(FileSystem& fs, const ContainerList& all, const std::vector<const Container*>& selected,
                               JobMode mode) {
    Foresight world(fs, all);
    std::vector<PlanStep> steps;
    for (const Container* c : selected) {
        if (c->refusal) continue;
        walk_top_down(fs, c->path, [&](const WalkStep& step) {
            if (mode == JobMode::link)
                plan_link(world, *c, step, steps);
            else
                plan_unlink(world, *c, step, steps);
            return true;
        });
        if (mode == JobMode::unlink) plan_clean_up(fs, world, *c, steps);
    }
    return steps;
}

}  // namespace varnholt
