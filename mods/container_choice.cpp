#include "mods/container_choice.h"

#include <algorithm>
#include <string_view>

#include "mods/mod_scan.h"

namespace varnholt {

namespace {

// The containers one reference may mean.
std::vector<const Container*> candidates(const ContainerList& all, std::string_view reference) {
    std::vector<const Container*> found;
    for (const PathPair& pair : PATH_PAIRS) {
        const std::string_view label = pair.category;
        if (reference.size() <= label.size() + 1 || reference.substr(0, label.size()) != label ||
            (reference[label.size()] != '/' && reference[label.size()] != '\\'))
            continue;
        const std::string_view name = reference.substr(label.size() + 1);
        for (const Container& c : all)
            if (c.pair == pair.id && c.name == name) return {&c};
    }
    // A folder name holds no slash, so a reference with a label matches no bare name either.
    for (const Container& c : all)
        if (c.name == reference) found.push_back(&c);
    return found;
}

}  // namespace

ContainerChoice choose_containers(const ContainerList& all, const std::vector<std::string>& references) {
    ContainerChoice choice;
    for (const std::string& reference : references) {
        std::vector<const Container*> found = candidates(all, reference);
        if (found.size() != 1) {
            choice.problem = found.empty() ? ContainerChoice::Problem::unknown : ContainerChoice::Problem::ambiguous;
            choice.reference = reference;
            choice.candidates = std::move(found);
            return choice;
        }
        if (std::find(choice.containers.begin(), choice.containers.end(), found[0]) == choice.containers.end())
            choice.containers.push_back(found[0]);
    }
    // The list's order: containers are the elements of `all`, so their addresses keep it.
    std::sort(choice.containers.begin(), choice.containers.end());
    return choice;
}

}  // namespace varnholt
