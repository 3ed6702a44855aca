/*
 * One recursive template serves both directions. It lists a folder into a Listing, builds a
 * WalkStep of references into it, and calls the visitor before (top down) or after (bottom up)
 * entering the subfolders that are real folders. A false from the visitor unwinds every level at
 * once.
 */
#include "mods/folder_walk.h"

#include "platform/win_path.h"

namespace varnholt {

namespace {

struct Listing {
    std::vector<std::string> subfolders;
    std::vector<std::string> files;
    std::vector<std::string> left_out;
    std::vector<bool> enter;  // per subfolder: a real folder (or junction), not a folder link
};

// A start that is not there is a container that has gone, not a folder that cannot be read.
bool list(FileSystem& fs, const std::string& path, bool start, Listing& out, const UnreadVisitor* unread) {
    std::vector<DirEntry> entries;
    try {
        entries = fs.list_dir(path);
    } catch (const FsError& e) {
        // A null pointer and an empty function are both skipped; for the start alone, a path that
        // is gone is not reported.
        if (unread && *unread && (!start || fs.exists(path))) (*unread)(path, e);
        return false;
    }
    for (DirEntry& e : entries) {
        if (e.kind == EntryKind::file) {
            out.files.push_back(std::move(e.name));
        } else if (e.kind == EntryKind::unnamable) {
            out.left_out.push_back(std::move(e.name));
        } else {
            // Kept in step with `subfolders`, index for index: a folder link is listed but marked
            // not to be entered.
            out.enter.push_back(e.kind == EntryKind::folder);
            out.subfolders.push_back(std::move(e.name));
        }
    }
    return true;
}

template <bool top_down>
bool walk(FileSystem& fs, const std::string& path, std::size_t depth, const WalkVisitor& visit,
          const UnreadVisitor* unread) {
    Listing here;
    // A folder that cannot be listed is passed over, not an end of the walk: true lets its
    // siblings follow.
    if (!list(fs, path, depth == 0, here, unread)) return true;
    const WalkStep step{path, here.subfolders, here.files, here.left_out, depth};
    if (top_down && !visit(step)) return false;
    for (std::size_t i = 0; i < here.subfolders.size(); ++i) {
        if (!here.enter[i]) continue;
        if (!walk<top_down>(fs, winpath::join(path, here.subfolders[i]), depth + 1, visit, unread)) return false;
    }
    if (!top_down) return visit(step);
    return true;
}

}  // namespace

bool walk_top_down(FileSystem& fs, const std::string& start, const WalkVisitor& visit, const UnreadVisitor& unread) {
    return walk<true>(fs, start, 0, visit, &unread);
}

void walk_bottom_up(FileSystem& fs, const std::string& start, const WalkVisitor& visit) {
    walk<false>(fs, start, 0, visit, nullptr);
}

}  // namespace varnholt
