#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnholt {

// One folder of a walk: its path, and the names of its subfolders and files, each in the
// platform's listing order (never sorted). Subfolders include links to folders, which the
// walk lists but does not enter; links to files and broken links count as files. Entries
// that cannot be named (EntryKind::unnamable) are neither: they are left out, and their
// names, as the listing shows them, are in `left_out` for whoever reports them.
struct WalkStep {
    const std::string& path;
    const std::vector<std::string>& subfolders;
    const std::vector<std::string>& files;
    const std::vector<std::string>& left_out;
    std::size_t depth;  // 0 for the start, 1 for its subfolders, and so on
};

// Return false to end the walk there.
using WalkVisitor = std::function<bool(const WalkStep&)>;
// Told of a folder below the start that could not be listed, with why.
using UnreadVisitor = std::function<void(const std::string& path, const FsError& why)>;

// Depth first from `start`; a folder is visited before its subfolders. A subfolder's path is
// its parent's joined with its name. A folder that cannot be listed is skipped with its whole
// subtree (a start that cannot be listed yields nothing), silently unless `unread` is given.
// Returns false when the visitor ended the walk.
bool walk_top_down(FileSystem& fs, const std::string& start, const WalkVisitor& visit,
                   const UnreadVisitor& unread = {});

// As walk_top_down, but a folder is visited after all its subfolders: the start comes last.
void walk_bottom_up(FileSystem& fs, const std::string& start, const WalkVisitor& visit);

}  // namespace varnholt
