#pragma once

#include <string>
#include <vector>

#include "mods/container_list.h"

namespace varnholt {

// The containers that references name, in the window's list order and each once; or, when a
// reference names none or more than one, which reference and why.
struct ContainerChoice {
    enum class Problem { none, unknown, ambiguous };
    std::vector<const Container*> containers;
    Problem problem = Problem::none;
    std::string reference;                      // the reference with the problem
    std::vector<const Container*> candidates;   // ambiguous: the containers it may mean
};

// A reference is "SavedGames/NAME" or "DCS Root/NAME" (the category label, a slash or a
// backslash, the folder name), or NAME alone when only one pair has a container of that name.
ContainerChoice choose_containers(const ContainerList& all, const std::vector<std::string>& references);

}  // namespace varnholt
