#pragma once

#include <string>

#include "settings/path_table.h"

namespace varnholt {

// One container by the pair whose source folder holds it and its folder name there.
struct ContainerRef {
    PairId pair;
    std::string name;
    bool operator==(const ContainerRef&) const = default;
};

// "SavedGames|NAME": the category label, "|", the name. The list's row id, and how a
// job names a container it refuses for a bar in its name.
std::string row_id(const ContainerRef& container);

}  // namespace varnholt
