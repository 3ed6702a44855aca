/*
 * Checks find_game_folders against an in-memory file system and a fake set of system places, in a
 * Windows-style and a Linux-style layout. Each test fills the MemoryFileSystem and the FakePlaces
 * fields first, then find() runs the search and turns each FoundFolder into one text line, so the
 * whole result, order included, is compared in one assertion. library_with_game lays out a Steam
 * library whose manifest names the install folder under steamapps/common. The last test feeds
 * damaged lists and manifests, and a FaultyFileSystem that fails reading the manifest, and expects
 * nothing to be found.
 */
#include "mods/game_folders.h"

#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "memory_file_system.h"

namespace varnholt {
namespace {

using test::FaultyFileSystem;
using test::MemoryFileSystem;

// A system with the answers a test gives it, and none of the machine's own.
struct FakePlaces final : SystemPlaces {
    // Empty unless a test sets them, so a test only describes the places it needs.
    std::string saved_games, home, data;
    // Keyed by hive, key and value name together; std::string compares exactly, so a key spelled
    // in other case is a separate entry here.
    std::map<std::tuple<RegistryHive, std::string, std::string>, std::string> registry;

    std::string saved_games_folder() override { return saved_games; }
    // A triple the test did not set gives nullopt, the same answer as a registry value that does
    // not exist.
    std::optional<std::string> registry_text(RegistryHive hive, std::string_view key, std::string_view value) override {
        const auto it = registry.find({hive, std::string(key), std::string(value)});
        if (it == registry.end()) return std::nullopt;
        return it->second;
    }
    std::string home_folder() override { return home; }
    std::string data_home() override { return data; }
};

// "key path (found-by source)" per folder found.
std::vector<std::string> found_lines(const std::vector<FoundFolder>& found) {
    // Each line is "key path (found-by source)", with ", value" added only when value is
    // non-empty; a registry hit thus reads "dst_root D:\DCS World (registry HKEY_CURRENT_USER\...,
    // Path)", while known-folder and steam-library lines have no comma.
    std::vector<std::string> lines;
    for (const FoundFolder& f : found)
        lines.push_back(std::string(f.key) + " " + f.path + " (" + found_by_name(f.found_by) + " " + f.source +
                        (f.value.empty() ? "" : ", " + f.value) + ")");
    return lines;
}

// Only installdir varies; the tests change it to steer, or try to steer, where the game folder is
// looked for.
std::string app_manifest(const std::string& installdir) {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"223750\"\n\t\"name\"\t\t\"DCS World Steam Edition\"\n\t\"installdir\"\t\t\"" +
           installdir + "\"\n}\n";
}

class GameFolders : public ::testing::Test {
protected:
    void folder(const std::string& path) { fs.create_dirs(path); }
    void file(const std::string& path, const std::string& text) {
        // Creates the parent first, cutting at the last slash or backslash, so the helper serves
        // both path styles.
        fs.create_dirs(path.substr(0, path.find_last_of("\\/")));
        fs.write_file(path, text);
    }
    // A Steam library holding the game in steamapps/common/DCSWorld.
    void library_with_game(const std::string& library, const char* sep) {
        // sep is "\\" or "/" to match the style of the library path it is given.
        const std::string apps = library + sep + "steamapps" + sep;
        file(apps + "appmanifest_223750.acf", app_manifest("DCSWorld"));
        folder(apps + "common" + sep + "DCSWorld");
    }
    // Runs the search on the fixture's fs and places and gives the result as lines.
    std::vector<std::string> find() { return found_lines(find_game_folders(fs, places)); }

    MemoryFileSystem fs;
    FakePlaces places;
};

// Expected: DCS and DCS.openbeta from the known folder but not DCS.other; the registry's D:\DCS
// World once, though both hives name it in different spellings; no OpenBeta root, since
// D:\Uninstalled does not exist; and the game only in the library whose manifest is there.
TEST_F(GameFolders, OnWindowsFromTheKnownFolderTheRegistryAndSteamsLibraries) {
    places.saved_games = "C:\\Users\\Pilot\\Saved Games";
    folder("C:\\Users\\Pilot\\Saved Games\\DCS");
    folder("C:\\Users\\Pilot\\Saved Games\\DCS.openbeta");
    folder("C:\\Users\\Pilot\\Saved Games\\DCS.other");
    // Given with a trailing backslash; the expected line shows the folder without it.
    places.registry[{RegistryHive::current_user, "Software\\Eagle Dynamics\\DCS World", "Path"}] = "D:\\DCS World\\";
    // Same folder as the current-user entry in lower case and forward slashes; the expected list
    // has no second line for it.
    places.registry[{RegistryHive::local_machine, "Software\\Eagle Dynamics\\DCS World", "Path"}] = "d:/dcs world";
    places.registry[{RegistryHive::current_user, "Software\\Eagle Dynamics\\DCS World OpenBeta", "Path"}] =
        "D:\\Uninstalled";
    folder("D:\\DCS World");
    // Steam gives its own folder in lower case with forward slashes; its list has the real names.
    places.registry[{RegistryHive::current_user, "Software\\Valve\\Steam", "SteamPath"}] = "c:/program files (x86)/steam";
    // A second entry naming the same Steam folder as the one above.
    places.registry[{RegistryHive::local_machine, "SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"}] =
        "C:\\Program Files (x86)\\Steam";
    file("C:\\Program Files (x86)\\Steam\\steamapps\\libraryfolders.vdf",
         "\"libraryfolders\"\n{\n"
         "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"E:\\\\SteamLibrary\"\n\t\t\"apps\" { \"223750\" \"1\" }\n\t}\n"
         "\t\"2\"\n\t{\n\t\t\"path\"\t\t\"/home/pilot/elsewhere\"\n\t}\n}\n");
    library_with_game("E:\\SteamLibrary", "\\");
    // The manifest is what counts: a folder of that name alone is no game.
    folder("C:\\Program Files (x86)\\Steam\\steamapps\\common\\DCSWorld");

    // Order counts: saved-games folders come first, then the registry root, then the Steam
    // libraries.
    EXPECT_EQ(find(), (std::vector<std::string>{
                          "dst_sg C:\\Users\\Pilot\\Saved Games\\DCS (known-folder C:\\Users\\Pilot\\Saved Games)",
                          "dst_sg C:\\Users\\Pilot\\Saved Games\\DCS.openbeta (known-folder C:\\Users\\Pilot\\Saved Games)",
                          "dst_root D:\\DCS World (registry HKEY_CURRENT_USER\\Software\\Eagle Dynamics\\DCS World, Path)",
                          "dst_root E:\\SteamLibrary\\steamapps\\common\\DCSWorld (steam-library E:\\SteamLibrary)",
                      }));
}

// Expected: the saved-games folder inside the Proton prefix and the game in three libraries, each
// once, though Steam's folder is also reachable through two links and /mnt/games/Steam Library is
// named in both lists.
TEST_F(GameFolders, OnLinuxInSteamsLibrariesAndTheGamesProtonPrefix) {
    // The trailing slash here must not change the paths expected below.
    places.home = "/home/pilot/";
    places.data = "/home/pilot/.local/share";
    const std::string steam = "/home/pilot/.local/share/Steam";
    file(steam + "/steamapps/libraryfolders.vdf",
         "\"libraryfolders\" { \"0\" { \"path\" \"/home/pilot/.local/share/Steam\" }"
         " \"1\" { \"path\" \"/mnt/games/Steam Library/\" } \"2\" { \"path\" \"relative/library\" } }");
    library_with_game(steam, "/");
    // The game's own saved-games folder inside the prefix kept under the library that holds the
    // game.
    folder(steam + "/steamapps/compatdata/223750/pfx/drive_c/users/steamuser/Saved Games/DCS");
    // Steam's links to its folder, by which it is found a second time.
    folder("/home/pilot/.steam");
    fs.create_file_symlink("/home/pilot/.steam/steam", steam);
    fs.create_file_symlink("/home/pilot/.steam/root", steam);
    // Flatpak's Steam, with the old list that names only the libraries beside its own folder.
    const std::string flatpak = "/home/pilot/.var/app/com.valvesoftware.Steam/.local/share/Steam";
    file(flatpak + "/steamapps/libraryfolders.vdf",
         "\"LibraryFolders\" { \"TimeNextStatsReport\" \"1700000000\" \"1\" \"/mnt/games/Steam Library\" }");
    library_with_game(flatpak, "/");
    library_with_game("/mnt/games/Steam Library", "/");

    // The Steam folder's own results come before the other libraries, and the Flatpak library
    // comes last.
    EXPECT_EQ(find(), (std::vector<std::string>{
                          "dst_sg " + steam + "/steamapps/compatdata/223750/pfx/drive_c/users/steamuser/Saved Games/DCS"
                              " (proton-prefix " + steam + ")",
                          "dst_root " + steam + "/steamapps/common/DCSWorld (steam-library " + steam + ")",
                          "dst_root /mnt/games/Steam Library/steamapps/common/DCSWorld (steam-library /mnt/games/Steam Library)",
                          "dst_root " + flatpak + "/steamapps/common/DCSWorld (steam-library " + flatpak + ")",
                      }));
}

TEST_F(GameFolders, FindsNothingInWhatItCannotReadOrTrust) {
    places.home = "/home/pilot";
    const std::string steam = "/home/pilot/.steam/steam";
    // Steam's folder reached through home's .steam/steam; every case below changes only the list
    // and the manifest in it.
    library_with_game(steam, "/");
    // Where the installdirs below would lead.
    folder(steam + "/steamapps/outside");
    folder(steam + "/steamapps/common/sub/DCSWorld");
    struct Case {
        const char* what;
        std::string vdf, manifest;
        bool found;
    };
    // An empty vdf means no list file; found says whether exactly one folder, common/DCSWorld, is
    // expected.
    const Case cases[] = {
        {"no list: the Steam folder is its only library", "", app_manifest("DCSWorld"), true},
        {"a list Steam did not write: the same", "\"libraryfolders\" { \"0\" ", app_manifest("DCSWorld"), true},
        {"a manifest Steam did not write", "", "\"AppState\" { \"installdir\" DCSWorld }", false},
        {"a manifest without installdir", "", "\"AppState\" { \"name\" \"DCS\" }", false},
        {"an installdir leading out of common", "", app_manifest("..\\\\outside"), false},
        {"an installdir that is a path", "", app_manifest("sub/DCSWorld"), false},
        {"an installdir naming the folder common itself", "", app_manifest("."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the list an earlier case wrote, so each case sees only its own list; the cases
        // run in order over one file system.
        if (c.vdf.empty() && fs.present(steam + "/steamapps/libraryfolders.vdf"))
            fs.remove_file(steam + "/steamapps/libraryfolders.vdf");
        if (!c.vdf.empty()) fs.write_file(steam + "/steamapps/libraryfolders.vdf", c.vdf);
        // Each case overwrites the manifest left by the one before.
        fs.write_file(steam + "/steamapps/appmanifest_223750.acf", c.manifest);
        // One found folder, or none when the manifest is refused.
        EXPECT_EQ(find().size(), c.found ? 1u : 0u);
    }

    // A file that cannot be read is one that is not there.
    fs.write_file(steam + "/steamapps/appmanifest_223750.acf", app_manifest("DCSWorld"));
    // Wraps fs, which after the loop holds a valid manifest and no list, the setup the first case
    // found one folder in.
    FaultyFileSystem faulty(fs);
    // Only reading a file whose path names the manifest fails; everything else passes through to
    // fs.
    faulty.fail_on(FaultyFileSystem::Op::read_file, "appmanifest_223750.acf");
    // The same tree that gave one result before now gives none, because the manifest read fails.
    EXPECT_TRUE(find_game_folders(faulty, places).empty());
}

}  // namespace
}  // namespace varnholt
