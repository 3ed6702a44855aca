#include "game_folders.h"

#include <algorithm>
#include <array>
#include <optional>

#include "key_values.h"
#include "platform/win_path.h"
#include "settings/path_table.h"

namespace varnholt {

namespace {

constexpr std::string_view SAVED_GAMES_KEY = path_pair(PairId::saved_games).destination_key;
constexpr std::string_view INSTALL_KEY = path_pair(PairId::dcs_root).destination_key;

// The game's per-user folders below Saved Games: the release's and the former open beta's.
constexpr std::array<std::string_view, 2> PER_USER_FOLDERS{"DCS", "DCS.openbeta"};

// Where the game's installers record the installation folder, below either hive.
constexpr std::array<std::string_view, 2> INSTALLER_KEYS{"Software\\Eagle Dynamics\\DCS World",
                                                         "Software\\Eagle Dynamics\\DCS World OpenBeta"};

// A path of the system it was found on. A text rooted at "/" is a POSIX path and keeps its
// slashes; any other follows the Windows rules (and is compared regardless of ASCII case, as
// Windows' file systems compare names).
class PathText {
public:
    static std::optional<PathText> absolute(std::string_view text) {
        if (text.find('\0') != std::string_view::npos) return std::nullopt;
        if (!text.empty() && text.front() == '/') {
            std::string tidy(text);
            while (tidy.size() > 1 && tidy.back() == '/') tidy.pop_back();
            return PathText(std::move(tidy), true);
        }
        if (!winpath::is_absolute(text)) return std::nullopt;
        return PathText(winpath::normalise(text), false);
    }

    const std::string& text() const { return text_; }
    bool posix() const { return posix_; }

    // `name` is one plain component or several joined with "\" (turned to "/" for POSIX).
    PathText operator/(std::string_view name) const {
        if (!posix_) return PathText(winpath::join(text_, name), false);
        std::string joined = text_;
        if (joined.back() != '/') joined += '/';
        for (const char c : name) joined += c == '\\' ? '/' : c;
        return PathText(std::move(joined), true);
    }

    bool operator==(const PathText& other) const {
        if (posix_ != other.posix_ || text_.size() != other.text_.size()) return false;
        if (posix_) return text_ == other.text_;
        return std::equal(text_.begin(), text_.end(), other.text_.begin(),
                          [](char a, char b) { return lower(a) == lower(b); });
    }

private:
    PathText(std::string text, bool posix) : text_(std::move(text)), posix_(posix) {}
    static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    std::string text_;
    bool posix_;
};

// A name that stays one component in the folder it is joined to.
bool plain_component(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

class Search {
public:
    explicit Search(FileSystem& fs) : fs_(fs) {}

    void add_if_folder(std::string_view key, const PathText& path, FoundBy by, std::string source,
                       std::string value = {}) {
        for (const Found& seen : found_)
            if (seen.folder.key == key && seen.path == path) return;
        if (!fs_.is_dir(path.text())) return;
        found_.push_back({{key, path.text(), by, std::move(source), std::move(value)}, path});
    }

    // The libraries that a Steam folder lists, and the folder itself where the list does not
    // name it; each once over all calls. Today's list names the Steam folder as its library
    // "0", by its real path: the folder is then not taken again by the name it was found by,
    // which may be a link (~/.steam/steam).
    void add_steam_folder(const PathText& steam) {
        Libraries listed = listed_libraries(steam);
        if (!listed.names_steam_folder) listed.paths.insert(listed.paths.begin(), steam);
        for (PathText& library : listed.paths)
            if (std::find(libraries_.begin(), libraries_.end(), library) == libraries_.end())
                libraries_.push_back(std::move(library));
    }

    void add_games_in_libraries() {
        for (const PathText& library : libraries_) {
            const PathText apps = library / "steamapps";
            if (const std::optional<std::string> folder = install_folder(apps))
                add_if_folder(INSTALL_KEY, apps / "common" / *folder, FoundBy::steam_library, library.text());
            if (!library.posix()) continue;  // Proton runs Windows games on other systems only
            const PathText saved_games =
                apps / "compatdata" / DCS_STEAM_APP / "pfx\\drive_c\\users\\steamuser\\Saved Games";
            for (const std::string_view name : PER_USER_FOLDERS)
                add_if_folder(SAVED_GAMES_KEY, saved_games / name, FoundBy::proton_prefix, library.text());
        }
    }

    std::vector<FoundFolder> result() {
        // The per-user folders first, each key's in the order found.
        std::stable_partition(found_.begin(), found_.end(),
                              [](const Found& f) { return f.folder.key == SAVED_GAMES_KEY; });
        std::vector<FoundFolder> out;
        for (Found& f : found_) out.push_back(std::move(f.folder));
        return out;
    }

private:
    struct Found {
        FoundFolder folder;
        PathText path;
    };

    std::optional<KeyValue> read_key_values(const PathText& file) {
        try {
            if (!fs_.exists(file.text())) return std::nullopt;
            return parse_key_values(fs_.read_file(file.text()));
        } catch (const FsError&) {
            return std::nullopt;
        }
    }

    struct Libraries {
        std::vector<PathText> paths;
        bool names_steam_folder = false;
    };

    // The libraries of libraryfolders.vdf: in today's form each is a block with its "path",
    // the Steam folder's own as "0"; in the older one, numbered entries hold the paths of the
    // libraries besides the Steam folder.
    Libraries listed_libraries(const PathText& steam) {
        std::optional<KeyValue> file = read_key_values(steam / "steamapps\\libraryfolders.vdf");
        if (!file) file = read_key_values(steam / "config\\libraryfolders.vdf");
        const KeyValue* folders = file ? file->find("libraryfolders") : nullptr;
        Libraries out;
        if (folders == nullptr) return out;
        for (const KeyValue& entry : folders->block) {
            if (entry.key.empty() || entry.key.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::optional<std::string> text = entry.is_block ? entry.text_of("path") : entry.text;
            // A library of the same kind as the Steam folder that lists it: a POSIX Steam lists
            // no drive letters, a Windows one no POSIX paths.
            std::optional<PathText> library = text ? PathText::absolute(*text) : std::nullopt;
            if (!library || library->posix() != steam.posix()) continue;
            if (entry.is_block && entry.key == "0") out.names_steam_folder = true;
            out.paths.push_back(std::move(*library));
        }
        return out;
    }

    // The game's folder below steamapps\common, as its app manifest names it.
    std::optional<std::string> install_folder(const PathText& apps) {
        const std::optional<KeyValue> manifest =
            read_key_values(apps / ("appmanifest_" + std::string(DCS_STEAM_APP) + ".acf"));
        const KeyValue* state = manifest ? manifest->find("AppState") : nullptr;
        std::optional<std::string> folder = state ? state->text_of("installdir") : std::nullopt;
        if (folder && !plain_component(*folder)) return std::nullopt;
        return folder;
    }

    FileSystem& fs_;
    std::vector<Found> found_;
    std::vector<PathText> libraries_;
};

}  // namespace

std::vector<FoundFolder> find_game_folders(FileSystem& fs, SystemPlaces& places) {
    Search search(fs);

    if (const auto saved_games = PathText::absolute(places.saved_games_folder()))
        for (const std::string_view name : PER_USER_FOLDERS)
            search.add_if_folder(SAVED_GAMES_KEY, *saved_games / name, FoundBy::known_folder, saved_games->text());

    for (const RegistryHive hive : {RegistryHive::current_user, RegistryHive::local_machine})
        for (const std::string_view key : INSTALLER_KEYS)
            if (const std::optional<std::string> text = places.registry_text(hive, key, "Path"))
                if (const auto path = PathText::absolute(*text))
                    search.add_if_folder(INSTALL_KEY, *path, FoundBy::registry,
                                         std::string(hive_name(hive)) + "\\" + std::string(key), "Path");

    // Steam's folder: on Windows as its registry entries give it (SteamPath with forward
    // slashes), elsewhere in the places its installations use: the usual one, the links in
    // ~/.steam, Flatpak's and Snap's.
    struct RegistryEntry {
        RegistryHive hive;
        std::string_view key, value;
    };
    for (const RegistryEntry& entry : {RegistryEntry{RegistryHive::current_user, "Software\\Valve\\Steam", "SteamPath"},
                                       RegistryEntry{RegistryHive::local_machine,
                                                     "SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"},
                                       RegistryEntry{RegistryHive::local_machine, "SOFTWARE\\Valve\\Steam", "InstallPath"}})
        if (const std::optional<std::string> text = places.registry_text(entry.hive, entry.key, entry.value))
            if (const auto steam = PathText::absolute(*text); steam && !steam->posix()) search.add_steam_folder(*steam);
    if (const auto data = PathText::absolute(places.data_home()); data && data->posix())
        search.add_steam_folder(*data / "Steam");
    if (const auto home = PathText::absolute(places.home_folder()); home && home->posix())
        for (const std::string_view below : {".steam/steam", ".steam/root", ".var/app/com.valvesoftware.Steam/.local/share/Steam",
                                             "snap/steam/common/.local/share/Steam"})
            search.add_steam_folder(*home / below);
    search.add_games_in_libraries();

    return search.result();
}

const FoundFolder* first_found_for(const std::vector<FoundFolder>& found, std::string_view key) {
    for (const FoundFolder& f : found)
        if (f.key == key) return &f;
    return nullptr;
}

const char* found_by_name(FoundBy found_by) {
    switch (found_by) {
        case FoundBy::known_folder: return "known-folder";
        case FoundBy::registry: return "registry";
        case FoundBy::steam_library: return "steam-library";
        case FoundBy::proton_prefix: return "proton-prefix";
    }
    return "";
}

}  // namespace varnholt
