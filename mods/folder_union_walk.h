#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace varnholt {

// One folder, relative to the containers, that some of them have, with what each of those
// holds there: the files in its listing's order and the entries that cannot be named.
struct UnionPart {
    std::size_t root;  // the container's index in the walk's list
    std::string path;  // the container's folder, formed as a walk of that container forms it
    std::vector<std::string> files;
    std::vector<std::string> left_out;
};

struct UnionStep {
    const std::string& rel;  // "." for the containers' own folders, else "A\B"
    std::size_t depth;
    const std::vector<UnionPart>& parts;  // in the order of the walk's list
};

// Walks several containers at once, depth first: every relative folder that any of them has,
// once, with the listing of each container's folder there, so that whatever the containers
// share (a game folder) is looked at once for all of them. A folder is visited before its
// subfolders, which come in byte order of their names. Links to folders are not entered, a
// folder that cannot be listed is left out with its subtree, as walk_top_down does.
void walk_together(FileSystem& fs, const std::vector<std::string>& roots, const std::function<void(const UnionStep&)>& visit);

}  // namespace varnholt
