#pragma once

#include <string>
#include <vector>

#include "mods/container_list.h"

namespace varnholt {

// The containers that references name, in the window's list order and each once; or, when a
// reference names none or more than one, `problem` says which and why.
struct ContainerChoice {
    std::vector<const Container*> containers;
    std::string problem;
};

// A reference is "SavedGames/NAME" or "DCS Root/NAME" (the category label, a slash or a
// backslash, the folder name), or NAME alone when only one pair has a container of that name.
ContainerChoice choose_containers(const ContainerList& all, const std::vector<std::string>& references);

}  // namespace varnholt
