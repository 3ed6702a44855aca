/*
 * Works out where a link in a game folder points and which container that point lies in. view_link
 * reads the link text through the FileSystem, link_destination turns it into a normalised absolute
 * text, and owner_of checks it against every container's normalised folder with lies_inside. When
 * the link cannot be read, the view stays unreadable with no owner.
 */
#include "mods/link_owner.h"

#include "platform/win_path.h"

namespace varnholt {

std::string link_destination(const std::string& link_path, const std::string& link_text) {
    if (winpath::is_absolute(link_text)) return winpath::normalise(link_text);
    const std::string folder = winpath::normalise(link_path);
    const std::string_view name = winpath::last_component(folder);
    // A relative text is joined to the link's folder prefix. For example, link
    // "C:\Games\Mods\a.dll" with text "x\a.dll" gives "C:\Games\Mods\" joined with "x\a.dll".
    return winpath::normalise(winpath::join(folder.substr(0, folder.size() - name.size()), link_text));
}

bool lies_inside(const std::string& path, const std::string& folder) {
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    // A shared prefix alone is not enough: folder "C:\M" and path "C:\Mods\a" fail because 'o' is
    // not a separator. A folder already ending in a separator, such as "C:\", passes.
    return winpath::is_separator(path[folder.size()]) || winpath::is_separator(folder.back());
}

LinkView view_link(FileSystem& fs, const ContainerList& all, const std::string& link_path) {
    LinkView view;
    try {
        view.destination = link_destination(link_path, fs.read_link(link_path));
    } catch (const FsError&) {
        return view;
    }
    view.readable = true;
    view.owner = owner_of(all, view.destination);
    return view;
}

const Container* owner_of(const ContainerList& all, const std::string& destination) {
    const Container* owner = nullptr;
    std::size_t deepest = 0;
    for (const Container& c : all) {
        const std::string folder = winpath::normalise(c.path);
        // Strictly longer wins, so the deepest container is kept, and on equal length the first
        // one found stays.
        if (folder.size() > deepest && lies_inside(destination, folder)) {
            owner = &c;
            deepest = folder.size();
        }
    }
    return owner;
}

}  // namespace varnholt
