/*
 * Builds the Container records that jobs, checks and lists work on: each container's absolute and
 * normalised path, its pair's destination, and a refusal when a job must leave it alone.
 * ContainerResolver resolves each pair's source and destination once, when it is constructed. On
 * the first resolve that reaches the last check, it scans every container of both pairs and keeps
 * their resolved paths for later calls. list_containers scans the pairs in PATH_PAIRS order and
 * resolves every row with one resolver; find_container picks one by pair and name.
 */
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

ContainerResolver::ContainerResolver(FileSystem& fs, const PathTexts& texts) : fs_(fs), texts_(texts) {
    for (const PathPair& pair : PATH_PAIRS) {
        const std::size_t i = static_cast<std::size_t>(pair.id);
        // An empty text stays an empty string, which `within` treats as no folder, so an unset
        // pair adds no refusal on its own account.
        if (!texts_[i].source.empty()) sources_[i] = fs_.resolved(texts_[i].source);
        if (!texts_[i].destination.empty()) destinations_[i] = fs_.resolved(texts_[i].destination);
    }
}

const std::vector<std::pair<std::string, std::string>>& ContainerResolver::containers_resolved() {
    // The scan runs once per resolver; resolving many containers with one resolver reuses it.
    if (containers_) return *containers_;
    containers_.emplace();
    for (const PathPair& pair : PATH_PAIRS) {
        const PairTexts& texts = texts_[static_cast<std::size_t>(pair.id)];
        for (const ModRow& row : scan_source(fs_, pair.id, texts.source, texts.destination, ScanProbe::none))
            containers_->emplace_back(row.ref.name, fs_.resolved(winpath::join(texts.source, row.ref.name)));
    }
    return *containers_;
}

Container ContainerResolver::resolve(const ContainerRef& ref) {
    const std::size_t pair = static_cast<std::size_t>(ref.pair);
    const PairTexts& texts = texts_[pair];
    // path and normalised stay empty on every refusal returned before the try block, which also
    // keeps such containers out of ContainerIndex.
    Container c{ref.pair, ref.name, {}, {}, texts.destination, false, std::nullopt};
    // A row id holds one bar, since no Windows name holds one; a container whose name has a
    // bar (possible on POSIX only) is refused, in the window and on the command line alike.
    if (ref.name.find('|') != std::string::npos) {
        // The refused container's name is replaced by its row id, so the message names both its
        // category and its name.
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
        // absolute may throw FsError; its message becomes the refusal, and the paths stay empty.
        c.path = fs_.absolute(winpath::join(texts.source, c.name));
        c.normalised = winpath::normalise(c.path);
    } catch (const FsError& e) {
        c.refusal = error_line(c.name, e.what());
        return c;
    }
    const std::string& destination = destinations_[pair];
    const auto within = [&destination](const std::string& folder) {
        return !folder.empty() && winpath::is_within(destination, folder, same_name);
    };
    const char* refusal = nullptr;
    std::string other;
    // Only the first matching check sets the refusal. Source and destination count as the same
    // folder only when each lies within the other; a destination merely inside the source falls to
    // the source-folder check below.
    if (winpath::is_root(destination)) {
        refusal = "Das Ziel ist ein Laufwerks- oder Wurzelordner";
    } else if (within(sources_[pair]) && winpath::is_within(sources_[pair], destination, same_name)) {
        refusal = "Quell- und Zielordner sind derselbe Ordner";
    } else if (within(fs_.resolved(c.path))) {
        refusal = "Das Ziel liegt im Container selbst";
    } else {
        // The sources of all pairs are checked, not only this container's own.
        for (const std::string& source : sources_)
            if (within(source)) refusal = "Das Ziel liegt in einem Quellordner";
        for (const auto& [name, path] : containers_resolved())
            if (!refusal && within(path)) other = name;
    }
    if (refusal) c.refusal = error_line(c.name, refusal);
    else if (!other.empty()) c.refusal = error_line(c.name, "Das Ziel liegt im Container " + other);
    return c;
}

Container resolve_container(FileSystem& fs, const PathTexts& texts, const ContainerRef& ref) {
    return ContainerResolver(fs, texts).resolve(ref);
}

ContainerList list_containers(FileSystem& fs, const PathTexts& texts, Probe probe) {
    ContainerResolver resolver(fs, texts);
    ContainerList all;
    for (const PathPair& pair : PATH_PAIRS) {
        const PairTexts& pair_texts = texts[static_cast<std::size_t>(pair.id)];
        for (const ModRow& row : scan_source(fs, pair.id, pair_texts.source, pair_texts.destination,
                                             probe == Probe::state ? ScanProbe::state : ScanProbe::none)) {
            all.push_back(resolver.resolve(row.ref));
            // The active status comes from the same scan row, set after resolve because resolve
            // knows nothing of probing.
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
