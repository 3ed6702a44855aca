/*
 * Tests a first start, when no path is saved. The window calls find_game_folders once and logs
 * each folder found, with where it was found, followed by a first step to take; it saves nothing.
 * When nothing is found, it still logs that first step. A settings file holding any path skips the
 * search. "Durchsuchen" beside an empty destination opens the chooser in the first folder found
 * for that key. A source, or an entry that already holds a path, gets an empty start.
 */
#include <QPlainTextEdit>

#include "window_fixture.h"

namespace varnholt::test {
namespace {

using Op = FaultyFileSystem::Op;
using WindowFirstStartTest = WindowTest;

// The log lines below show the fourth field as the place searched and the fifth, for the registry
// alone, as the value's name.
const FoundFolder saved_games{"dst_sg", "C:\\Users\\Pilot\\Saved Games\\DCS", FoundBy::known_folder,
                              "C:\\Users\\Pilot\\Saved Games", ""};
// Same key as saved_games and found after it, so the chooser test can show that the first folder
// found wins.
const FoundFolder open_beta{"dst_sg", "C:\\Users\\Pilot\\Saved Games\\DCS.openbeta", FoundBy::known_folder,
                            "C:\\Users\\Pilot\\Saved Games", ""};
const FoundFolder installed{"dst_root", "D:\\DCS World", FoundBy::registry,
                            "HKEY_CURRENT_USER\\Software\\Eagle Dynamics\\DCS World", "Path"};
// Same key as installed: both are logged, in the order the search returned them.
const FoundFolder on_steam{"dst_root", "/mnt/games/SteamLibrary/steamapps/common/DCSWorld", FoundBy::steam_library,
                           "/mnt/games/SteamLibrary", ""};

TEST_F(WindowFirstStartTest, FourEmptyEntriesShowTheFoldersFoundAndWhatToDoAndSaveNothing) {
    game_folders = {saved_games, installed, on_steam};
    Varnholt& w = open();
    EXPECT_EQ(searches, 1);
    // Each found folder gets its own line in search order, the two for dst_root included, and the
    // hint comes last.
    EXPECT_EQ(log_lines(),
              (Lines{"ℹ️ Gefunden: 🎮 Ziel (Saved Games/DCS/...): C:\\Users\\Pilot\\Saved Games\\DCS (Ordner „Gespeicherte "
                     "Spiele“ von Windows)",
                     "ℹ️ Gefunden: 🕹️ Ziel (DCS Hauptordner): D:\\DCS World (Registry: HKEY_CURRENT_USER\\Software\\Eagle "
                     "Dynamics\\DCS World, Wert Path)",
                     "ℹ️ Gefunden: 🕹️ Ziel (DCS Hauptordner): /mnt/games/SteamLibrary/steamapps/common/DCSWorld "
                     "(Steam-Bibliothek /mnt/games/SteamLibrary)",
                     "ℹ️ Erster Schritt: „Durchsuchen“ neben einem leeren Ziel öffnet den gefundenen Ordner; bei den "
                     "beiden Quellen den Ordner wählen, in dem die Mod-Container liegen."}));
    // Nothing is written: the four entries stay empty, write_file is never called and no settings
    // file appears.
    for (const std::string_view key : PATH_KEYS) EXPECT_EQ(w.var(key).text(), "") << key;
    EXPECT_EQ(fs.calls(Op::write_file), 0);
    EXPECT_FALSE(settings_file());
}

TEST_F(WindowFirstStartTest, NothingFoundStillSaysWhatToDo) {
    open();
    EXPECT_EQ(log_lines(), (Lines{"ℹ️ Keine Ordner von DCS gefunden. Erster Schritt: mit „Durchsuchen“ die beiden Ziele "
                                  "wählen (den Ordner DCS unter Saved Games und den Hauptordner des Spiels), bei den "
                                  "beiden Quellen den Ordner, in dem die Mod-Container liegen."}));
}

TEST_F(WindowFirstStartTest, ASettingsFileWithAnyPathMeansNoSearch) {
    // Only dst_root holds a path, yet that is enough to skip the search.
    write_settings(settings_json("", "", "", "E:\\\\DCS"));
    game_folders = {installed};
    open();
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(ui().log_text->toPlainText(), "");
}

TEST_F(WindowFirstStartTest, DurchsuchenOpensInTheFirstFolderFoundForAnEmptyDestination) {
    game_folders = {saved_games, open_beta, installed};
    Varnholt& w = open();
    // The rows' buttons in PATH_KEYS order: src_sg, dst_sg, src_root, dst_root.
    const auto start_of = [&](int row) {
        // Resetting before each click means the result can only come from this click's call to the
        // chooser.
        chooser_start = "unset";
        // at(row) indexes the buttons in the order findChildren returns them, which this test
        // takes as the rows' order.
        buttons("Durchsuchen").at(static_cast<std::size_t>(row))->click();
        return chooser_start;
    };
    EXPECT_EQ(start_of(1), "C:\\Users\\Pilot\\Saved Games\\DCS");
    EXPECT_EQ(start_of(3), "D:\\DCS World");
    // No found folder has the key src_sg, so the chooser gets an empty start.
    EXPECT_EQ(start_of(0), "") << "nothing is found for a source";

    // Once the entry holds a path, the chooser opens where it will.
    w.var("dst_sg").set_text(QStringLiteral("E:\\Saved"));
    // Now the start is empty, not the typed path and not the found folder.
    EXPECT_EQ(start_of(1), "");
    // Four clicks, each of which reached the chooser exactly once.
    EXPECT_EQ(chooser_calls, 4);
}

}  // namespace
}  // namespace varnholt::test
