#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "mods/container_list.h"

namespace varnholt {

// Where the link at `link_path` leads, as a normalised text: its link text, resolved against
// the link's folder when it is relative. Nothing on the disk is looked at.
std::string link_destination(const std::string& link_path, const std::string& link_text);

// Whether `path` lies inside `folder` (both normalised texts), not being the folder itself.
bool lies_inside(std::string_view path, std::string_view folder);

// Every container of both pairs by its normalised path, prepared once, so that the owner of a
// link is found with one look-up per component of its destination.
class ContainerIndex {
public:
    // Over a list that outlives the index.
    explicit ContainerIndex(const ContainerList& all);
    // Over a list made when first needed: a job lists the containers only once a link of
    // another container turns up.
    explicit ContainerIndex(std::function<ContainerList()> make);
    ContainerIndex(const ContainerIndex&) = delete;
    ContainerIndex& operator=(const ContainerIndex&) = delete;

    // The container a normalised link destination lies in (the deepest one, should containers
    // lie inside each other); nullptr when none of ours.
    const Container* owner_of(std::string_view destination);
    // The container `ref` names; nullptr when there is none.
    const Container* find(const ContainerRef& ref);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    void build(const ContainerList& all);
    const ContainerList& list();

    std::function<ContainerList()> make_;
    std::optional<ContainerList> made_;
    const ContainerList* list_ = nullptr;
    std::unordered_map<std::string, const Container*, Hash, std::equal_to<>> by_path_;
};

}  // namespace varnholt
