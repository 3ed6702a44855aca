/*
 * Walks several folder trees in step. Each level lists every container's folder at one relative
 * path and visits them together, then gathers their subfolders by name and recurses into each name
 * with only the containers that have it.
 */
#include "mods/folder_union_walk.h"

#include <map>

#include "platform/win_path.h"

namespace varnholt {

namespace {

// The subfolders to enter of each part, by name.
using Below = std::map<std::string, std::vector<UnionPart>>;

bool list_into(FileSystem& fs, UnionPart& part, Below& below) {
    std::vector<DirEntry> entries;
    try {
        entries = fs.list_dir(part.path);
    } catch (const FsError&) {
        return false;
    }
    for (DirEntry& e : entries) {
        switch (e.kind) {
            case EntryKind::file: part.files.push_back(std::move(e.name)); break;
            case EntryKind::unnamable: part.left_out.push_back(std::move(e.name)); break;
            case EntryKind::folder: {
                std::string path = winpath::join(part.path, e.name);
                // The child keeps its container's index, and parts are listed in walk-list order,
                // so each name's list stays in that order too.
                below[std::move(e.name)].push_back({part.root, std::move(path), {}, {}});
                break;
            }
            case EntryKind::folder_link: break;
        }
    }
    return true;
}

void walk(FileSystem& fs, const std::string& rel, std::size_t depth, std::vector<UnionPart> parts,
          const std::function<void(const UnionStep&)>& visit) {
    Below below;
    // Every part is listed before the visit, so a part whose listing fails adds no subfolders and
    // drops out of the whole subtree.
    std::erase_if(parts, [&](UnionPart& part) { return !list_into(fs, part, below); });
    if (parts.empty()) return;
    visit({rel, depth, parts});
    // Once visited, the parts are not needed: clearing them frees their file lists before the walk
    // goes deeper.
    parts.clear();
    for (auto& [name, subparts] : below)
        walk(fs, rel == "." ? name : winpath::join(rel, name), depth + 1, std::move(subparts), visit);
}

}  // namespace

void walk_together(FileSystem& fs, const std::vector<std::string>& roots, const std::function<void(const UnionStep&)>& visit) {
    std::vector<UnionPart> parts;
    for (std::size_t i = 0; i < roots.size(); ++i) parts.push_back({i, roots[i], {}, {}});
    walk(fs, ".", 0, std::move(parts), visit);
}

}  // namespace varnholt
