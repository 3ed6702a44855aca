#include "mods/container_list.h"

#include "mods/mod_scan.h"
#include "platform/same_name.h"
#include "platform/win_path.h"

namespace varnholt {

std::string Container::reference() const {
    std::string text(category());
    text += '/';
    text += name;
    return text;
}

PathTexts path_texts_of(const SettingsMap& settings) {
    PathTexts texts;
    for (const PathPair& pair : PATH_PAIRS)
        texts[static_cast<std::size_t>(pair.id)] = {settings.text(pair.source_key), settings.text(pair.destination_key)};
    return texts;
}

Container resolve_container(FileSystem& fs, const PairTexts& texts, const ContainerRef& ref) {
    Container c{ref.pair, ref.name, {}, {}, texts.destination, false, std::nullopt};
    // A row id holds one bar, since no Windows name holds one; a container whose name has a
    // bar (possible on POSIX only) is refused, in the window and on the command line alike.
    if (ref.name.find('|') != std::string::npos) {
        const std::string id = row_id(ref);
        c.name = id;
        c.refusal = error_line(id, "Ungültige Zeilenkennung");
        return c;
    }
    if (texts.source.empty() || texts.destination.empty()) {
        c.refusal = error_line(c.name, "Quell- oder Zielpfad ist leer");
        return c;
    }
    try {
        c.path = fs.absolute(winpath::join(texts.source, c.name));
        c.normalised = winpath::normalise(c.path);
        const std::string destination = winpath::normalise(fs.absolute(texts.destination));
        if (winpath::is_within(destination, c.normalised, same_name))
            c.refusal = error_line(c.name, "Das Ziel liegt im Container selbst");
    } catch (const FsError& e) {
        c.refusal = error_line(c.name, e.what());
    }
    return c;
}

ContainerList list_containers(FileSystem& fs, const PathTexts& texts, Probe probe) {
    ContainerList all;
    for (const PathPair& pair : PATH_PAIRS) {
        const PairTexts& pair_texts = texts[static_cast<std::size_t>(pair.id)];
        for (const ModRow& row : scan_source(fs, pair.id, pair_texts.source, pair_texts.destination,
                                             probe == Probe::state ? ScanProbe::state : ScanProbe::none)) {
            all.push_back(resolve_container(fs, pair_texts, row.ref));
            all.back().shown_active = row.active;
        }
    }
    return all;
}

const Container* find_container(const ContainerList& all, const ContainerRef& ref) {
    for (const Container& c : all)
        if (c.pair == ref.pair && c.name == ref.name) return &c;
    return nullptr;
}

}  // namespace varnholt
