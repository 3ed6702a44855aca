/*
 * Finds relative file paths that more than one container of the same pair carries. find_conflicts
 * splits the list into runs of consecutive containers with the same pair and leaves out refused
 * ones. find_in_pair walks each run's folders together and groups the names job_handles_name
 * accepts by the parts carrying them. For each name carried at least twice it records the
 * carriers, and when the target is a symlink, the container that owns what it points to.
 */
#include "mods/conflicts.h"

#include <algorithm>
#include <unordered_map>

#include "mods/container_index.h"
#include "mods/folder_union_walk.h"
#include "mods/job_targets.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

// The paths that more than one of `containers` (one pair's, in list order) carries: their
// folders are walked together, so that only one folder's names are held at a time.
void find_in_pair(FileSystem& fs, ContainerIndex& owners, const std::vector<const Container*>& containers,
                  std::vector<Conflict>& out) {
    std::vector<std::string> roots;
    for (const Container* c : containers) roots.push_back(c->path);
    const std::size_t first_found = out.size();
    walk_together(fs, roots, [&](const UnionStep& step) {
        // A folder that only one container has cannot hold a conflict.
        if (step.parts.size() < 2) return;
        // Each name with the parts that carry it, in the parts' order.
        std::unordered_map<std::string_view, std::vector<const UnionPart*>> carriers;
        for (const UnionPart& part : step.parts)
            for (const std::string& name : part.files)
                if (job_handles_name(name)) carriers[name].push_back(&part);
        for (auto& [name, parts] : carriers) {
            if (parts.size() < 2) continue;
            const Container& first = *containers[parts.front()->root];
            Conflict conflict{first.pair, shown_file_path(step.rel, std::string(name)), {}, nullptr};
            for (const UnionPart* part : parts) conflict.carriers.push_back(containers[part->root]);
            // The target is worked out from the first carrier's path and destination.
            const std::string folder = target_folder_of(first.path, first.destination, parts.front()->path);
            const std::string target = file_target_of(parts.front()->path, folder, std::string(name)).target;
            if (fs.is_symlink(target)) {
                try {
                    // A link that cannot be read leaves `linked` null.
                    conflict.linked = owners.owner_of(link_destination(target, fs.read_link(target)));
                } catch (const FsError&) {
                    // unreadable: nobody's
                }
            }
            out.push_back(std::move(conflict));
        }
    });
    // The unordered_map gives no order, so only this pair's new conflicts are sorted, by byte
    // order of path, leaving earlier pairs' entries in place.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first_found), out.end(),
              [](const Conflict& a, const Conflict& b) { return a.path < b.path; });
}

}  // namespace

std::vector<Conflict> find_conflicts(FileSystem& fs, const ContainerList& all) {
    ContainerIndex owners(all);
    std::vector<Conflict> conflicts;
    std::size_t first_of_pair = 0;
    while (first_of_pair < all.size()) {
        const PairId pair = all[first_of_pair].pair;
        std::vector<const Container*> containers;
        std::size_t i = first_of_pair;
        // A run ends at the first container of another pair; a pair that appears again later is
        // treated as a separate run.
        for (; i < all.size() && all[i].pair == pair; ++i)
            if (!all[i].refusal) containers.push_back(&all[i]);
        find_in_pair(fs, owners, containers, conflicts);
        first_of_pair = i;
    }
    return conflicts;
}

}  // namespace varnholt
