/*
 * Joins a container's category label and name with a bar into its row id.
 */
#include "mods/container_ref.h"

namespace varnholt {

std::string row_id(const ContainerRef& container) {
    std::string id(path_pair(container.pair).category);
    id += '|';
    id += container.name;
    return id;
}

}  // namespace varnholt
