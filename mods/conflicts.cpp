#include "mods/conflicts.h"

#include <map>

#include "mods/folder_walk.h"
#include "mods/job_targets.h"
#include "mods/container_index.h"
#include "platform/win_path.h"

namespace varnholt {

std::vector<Conflict> find_conflicts(FileSystem& fs, const ContainerList& all) {
    ContainerIndex owners(all);
    std::vector<Conflict> conflicts;
    std::size_t first_of_pair = 0;
    while (first_of_pair < all.size()) {
        const PairId pair = all[first_of_pair].pair;
        // By shown path: each carrier with the target the job would link for it.
        std::map<std::string, std::vector<std::pair<const Container*, std::string>>> carried;
        std::size_t i = first_of_pair;
        for (; i < all.size() && all[i].pair == pair; ++i) {
            const Container& c = all[i];
            if (c.refusal) continue;
            walk_top_down(fs, c.path, [&](const WalkStep& step) {
                const std::string folder = target_folder_of(c.path, c.destination, step.path);
                const std::string rel = winpath::relative(step.path, c.path);
                for (const std::string& name : step.files) {
                    if (!job_handles_name(name)) continue;
                    carried[shown_file_path(rel, name)].emplace_back(&c, file_target_of(step.path, folder, name).target);
                }
                return true;
            });
        }
        for (const auto& [path, carriers] : carried) {
            if (carriers.size() < 2) continue;
            Conflict conflict{pair, path, {}, nullptr};
            for (const auto& [c, target] : carriers) conflict.carriers.push_back(c);
            const std::string& target = carriers.front().second;
            if (fs.is_symlink(target)) {
                try {
                    conflict.linked = owners.owner_of(link_destination(target, fs.read_link(target)));
                } catch (const FsError&) {
                    // unreadable: nobody's
                }
            }
            conflicts.push_back(std::move(conflict));
        }
        first_of_pair = i;
    }
    return conflicts;
}

}  // namespace varnholt
