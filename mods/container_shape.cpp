/*
 * Detects a container nested one folder too deep by comparing folder names, through case_key, with
 * the game's known top folders and with the folders already in the destination. A container with
 * no top folders, or with any top folder that matches, gets no warning. Otherwise the first top
 * folder, in name order, whose own subfolders match is reported.
 */
#include "mods/container_shape.h"

#include <algorithm>
#include <set>
#include <vector>

#include "mods/entry_names.h"
#include "mods/known_game_folders.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

std::vector<std::string> folders_in(FileSystem& fs, const std::string& path) {
    std::vector<std::string> names;
    try {
        for (DirEntry& e : fs.list_dir(path))
            if (e.kind == EntryKind::folder || e.kind == EntryKind::folder_link) names.push_back(std::move(e.name));
    } catch (const FsError&) {
        // An unreadable folder counts as one without folders, so listing never makes
        // container_shape throw.
        return {};
    }
    // Sorted so that the reported folder is the first in name order.
    std::sort(names.begin(), names.end());
    return names;
}

bool any_known(const std::vector<std::string>& names, const std::set<std::string>& known) {
    return std::any_of(names.begin(), names.end(), [&known](const std::string& n) { return known.count(case_key(n)) > 0; });
}

}  // namespace

std::optional<ShapeWarning> container_shape(FileSystem& fs, PairId pair, const std::string& container,
                                             const std::string& destination) {
    std::set<std::string> known;
    for (const std::string_view k : known_top_folders(pair)) known.insert(case_key(k));
    if (!destination.empty())
        for (const std::string& f : folders_in(fs, destination)) known.insert(case_key(f));

    const std::vector<std::string> tops = folders_in(fs, container);
    if (tops.empty() || any_known(tops, known)) return std::nullopt;
    for (const std::string& top : tops)
        if (any_known(folders_in(fs, winpath::join(container, top)), known)) return ShapeWarning{top};
    return std::nullopt;
}

}  // namespace varnholt
