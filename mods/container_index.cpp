/*
 * Resolves link texts to normalised destinations and finds which container a destination lies in.
 * ContainerIndex maps each container's normalised path to the container. It builds that map at
 * once over a borrowed list, or, when given a factory, on the first call of find or owner_of, and
 * then owns the made list. owner_of tries each prefix of the destination that ends before a
 * separator, longest first, so the deepest container wins.
 */
#include "mods/container_index.h"

#include "platform/win_path.h"

namespace varnholt {

std::string link_destination(const std::string& link_path, const std::string& link_text) {
    if (winpath::is_absolute(link_text)) return winpath::normalise(link_text);
    const std::string folder = winpath::normalise(link_path);
    const std::string_view name = winpath::last_component(folder);
    // A relative text is joined to the link's folder, which is the link's normalised path with its
    // last component cut off and its trailing separator kept: a link "C:\a\b\link" with text
    // "..\x" joins "C:\a\b\" and "..\x" before normalising.
    return winpath::normalise(winpath::join(folder.substr(0, folder.size() - name.size()), link_text));
}

bool lies_inside(std::string_view path, std::string_view folder) {
    if (folder.empty() || path.size() <= folder.size() || path.substr(0, folder.size()) != folder) return false;
    // The character right after the prefix must be a separator, so "C:\ab" does not lie in "C:\a";
    // a folder ending in a separator, such as a root, needs none.
    return winpath::is_separator(path[folder.size()]) || winpath::is_separator(folder.back());
}

ContainerIndex::ContainerIndex(const ContainerList& all) { build(all); }

ContainerIndex::ContainerIndex(std::function<ContainerList()> make) : make_(std::move(make)) {}

void ContainerIndex::build(const ContainerList& all) {
    list_ = &all;
    for (const Container& c : all)
        if (!c.normalised.empty()) by_path_.emplace(c.normalised, &c);
}

const ContainerList& ContainerIndex::list() {
    if (!list_) {
        // made_ owns the made list so that list_ keeps pointing at live storage; a missing factory
        // gives an empty list.
        made_ = make_ ? make_() : ContainerList{};
        build(*made_);
    }
    return *list_;
}

const Container* ContainerIndex::find(const ContainerRef& ref) { return find_container(list(), ref); }

const Container* ContainerIndex::owner_of(std::string_view destination) {
    list();
    // The longest folder first: each separator ends a candidate. A container is a folder
    // inside a source folder, never a root, so its normalised path ends in no separator.
    for (std::size_t end = destination.size(); end-- > 0;) {
        if (!winpath::is_separator(destination[end])) continue;
        // The transparent Hash and std::equal_to<> let the string_view prefix be looked up without
        // building a string.
        if (const auto it = by_path_.find(destination.substr(0, end)); it != by_path_.end()) return it->second;
    }
    return nullptr;
}

}  // namespace varnholt
