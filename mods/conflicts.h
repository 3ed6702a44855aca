#pragma once

#include <string>
#include <vector>

#include "mods/container_list.h"
#include "platform/file_system.h"

namespace varnholt {

// A relative file path that more than one container of the same pair carries.
struct Conflict {
    PairId pair;
    std::string path;                        // relative to the containers, "/" between components
    std::vector<const Container*> carriers;  // in list order
    const Container* linked = nullptr;       // whose link is at the target now, when one of ours
    bool operator==(const Conflict&) const = default;
};

// Every such path, pair by pair in the list's order, each pair's paths in code-point order.
std::vector<Conflict> find_conflicts(FileSystem& fs, const ContainerList& all);

}  // namespace varnholt
