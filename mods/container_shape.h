#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"
#include "settings/path_table.h"

namespace varnholt {

// A container that is probably one folder too deep: none of its top folders is one that its
// game folder has or that the game is known to have (see game_folders.h), while the folders of
// `folder`, one of them, are. Its files would land where the game never looks.
struct ShapeWarning {
    std::string folder;  // the top folder that should be the container
};

// Looks at the top two levels of the container at `container` and the top of the game folder
// at `destination` (which need not exist); the first such folder in name order. Nothing for a
// container of the right shape, one without folders, or one that cannot be read. Never throws.
std::optional<ShapeWarning> container_shape(FileSystem& fs, PairId pair, const std::string& container,
                                             const std::string& destination);

}  // namespace varnholt
