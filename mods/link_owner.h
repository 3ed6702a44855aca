#pragma once

#include <string>

#include "mods/container_list.h"
#include "platform/file_system.h"

namespace varnholt {

// Where the link at `link_path` leads, as a normalised text: its link text, resolved against
// the link's folder when it is relative. Nothing on the disk is looked at.
std::string link_destination(const std::string& link_path, const std::string& link_text);

// Whether `path` lies inside `folder` (both normalised texts), not being the folder itself.
bool lies_inside(const std::string& path, const std::string& folder);

// The container of `all` a normalised link destination lies in (the deepest one, should
// containers lie inside each other); nullptr when none of ours.
const Container* owner_of(const ContainerList& all, const std::string& destination);

// What a link in a game folder points at, when it can be read.
struct LinkView {
    bool readable = false;
    std::string destination;          // normalised; see link_destination
    const Container* owner = nullptr;  // the container it points into, when one of ours
};

// Reads the link at `link_path` and finds the container of `all` it points into (the deepest
// one, should containers lie inside each other).
LinkView view_link(FileSystem& fs, const ContainerList& all, const std::string& link_path);

}  // namespace varnholt
