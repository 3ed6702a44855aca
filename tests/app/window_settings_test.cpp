/*
 * Tests how the window's four path entries load from, save to and rescan from the settings file,
 * running on the WindowTest fixture whose fake file system counts `replace_file` calls and can be
 * made to fail one. The `type` helper feeds text one key event per character, so each character is
 * its own edit. The assertions compare entry texts, the exact bytes on disk, write counts and the
 * rows of the list.
 */
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "platform/win_path.h"
#include "window_fixture.h"

namespace varnholt::test {
namespace {

using Op = FaultyFileSystem::Op;

// Must match the window's label exactly, emoji and spacing included, since `entry` finds the field
// by this caption.
const QString src_sg_label = "📂 Quelle (Saved Games Mods):";

// Sends only key presses, never releases; QLineEdit inserts the event's text, so each character is
// a separate edit.
void type(QLineEdit& entry, const QString& text) {
    for (const QChar c : text) {
        // The key code is 0 and only the text matters, so characters with no key code, such as
        // `ä`, can be typed too.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&entry, &press);
    }
}

using WindowSettingsTest = WindowTest;

// With no settings file, all four fields are empty, nothing is listed and nothing is written, not
// even defaults.
TEST_F(WindowSettingsTest, StartsEmptyAndWritesNothingWithoutAFile) {
    Varnholt& w = open();
    ASSERT_EQ(w.findChildren<QLineEdit*>().size(), 4);
    for (const std::string_view key : PATH_KEYS) EXPECT_EQ(w.var(key).text(), "") << key;
    EXPECT_EQ(ui().tree->topLevelItemCount(), 0);
    EXPECT_EQ(log_lines().size(), 1U) << "only the first start's hint";
    EXPECT_EQ(fs.calls(Op::replace_file), 0);
    EXPECT_FALSE(settings_file());
}

TEST_F(WindowSettingsTest, LoadsTheFileWithoutRewritingIt) {
    // The unknown member `note`, holding an array, must survive untouched: the final check
    // compares the file byte for byte.
    const std::string json = R"({"dst_root": "E:\\DCS", "src_sg": "D:\\Mods", "note": [1, 2]})";
    write_settings(json);
    Varnholt& w = open();
    EXPECT_EQ(entry(src_sg_label).text(), "D:\\Mods");
    EXPECT_EQ(w.var("dst_root").text(), "E:\\DCS");
    // A key missing from the file loads as an empty field.
    EXPECT_EQ(w.var("dst_sg").text(), "");
    EXPECT_EQ(fs.calls(Op::replace_file), 0);
    EXPECT_EQ(settings_file(), json);
}

TEST_F(WindowSettingsTest, TypingSavesAfterEveryCharacterAndDoesNotRescan) {
    write_tree(dir.path(), {"src/Mod/a.lua", "game/"});
    write_settings(R"({"dst_sg": ")" + dir.str("game") + R"(", "note": 1.5})");
    Varnholt& w = open();

    // Each character rewrites the whole file, the extra member kept after the four keys.
    type(entry(src_sg_label), "D:\\ä");
    // `"D:\\ä"` is four characters, D, colon, backslash and ä, so four edits give four whole-file
    // writes.
    EXPECT_EQ(fs.calls(Op::replace_file), 4);
    EXPECT_EQ(settings_file(), "{\r\n    \"src_sg\": \"D:\\\\\\u00e4\",\r\n    \"dst_sg\": \"" + dir.str("game") +
                                   "\",\r\n    \"src_root\": \"\",\r\n    \"dst_root\": \"\",\r\n    \"note\": 1.5\r\n}");

    entry(src_sg_label).clear();
    type(entry(src_sg_label), QString::fromStdString(dir.str("src")));
    EXPECT_EQ(w.var("src_sg").utf8(), dir.str("src"));
    // The typed path names a real folder with a container, yet the list stays empty until the
    // refresh button is pressed.
    EXPECT_EQ(ui().tree->topLevelItemCount(), 0) << "typing does not rescan";
    ui().btn_refresh->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"○ BEREIT|SavedGames|Mod"}));
}

TEST_F(WindowSettingsTest, ChosenFolderIsNormalisedSavedAndRescanned) {
    Varnholt& w = open();
    // The fake chooser returns this; forward slashes, the doubled slash and the trailing slash
    // must all be normalised away.
    chosen = "C:/Games//Mods/";
    buttons("Durchsuchen").at(0)->click();
    EXPECT_EQ(chooser_calls, 1);
    EXPECT_EQ(entry(src_sg_label).text(), "C:\\Games\\Mods");
    // `settings_json` takes src_sg, dst_sg, src_root and dst_root, already JSON-escaped, hence the
    // doubled backslashes.
    EXPECT_EQ(settings_file(), settings_json("C:\\\\Games\\\\Mods", "", "", ""));

    // The same folder again still saves.
    std::filesystem::remove(dir.path() / "varnholt.json");
    buttons("Durchsuchen").at(0)->click();
    EXPECT_EQ(settings_file(), settings_json("C:\\\\Games\\\\Mods", "", "", ""));

    // The list is rescanned at once: the fourth row's folder completes the second pair.
    write_tree(dir.path(), {"root/Shader/x.fx", "game/"});
    w.var("src_root").set_text(QString::fromStdString(dir.str("root")));
    EXPECT_EQ(ui().tree->topLevelItemCount(), 0);
    chosen = QString::fromStdString(dir.str("game"));
    // Button index 3 belongs to dst_root, the fourth path row.
    buttons("Durchsuchen").at(3)->click();
    // The expected value goes through `winpath::normalise`, the same normalisation a chosen folder
    // gets.
    EXPECT_EQ(w.var("dst_root").utf8(), winpath::normalise(dir.str("game")));
    EXPECT_EQ(rows(), (std::vector<std::string>{"○ BEREIT|DCS Root|Shader"}));
}

TEST_F(WindowSettingsTest, CancelledChooserChangesNothing) {
    write_tree(dir.path(), {"src/Mod/a.lua"});
    write_settings(settings_json(dir.str("src"), "D:\\\\Game", "", ""));
    Varnholt& w = open();
    // Added after opening, so a rescan would list `Later`; the single row proves a cancel does not
    // rescan.
    write_tree(dir.path(), {"src/Later/b.lua"});
    chosen = "";
    buttons("Durchsuchen").at(0)->click();
    EXPECT_EQ(chooser_calls, 1);
    EXPECT_EQ(fs.calls(Op::replace_file), 0);
    EXPECT_EQ(w.var("src_sg").utf8(), dir.str("src"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"○ BEREIT|SavedGames|Mod"}));
}

TEST_F(WindowSettingsTest, FailedWriteKeepsTheTextAndTheNextChangeWritesAgain) {
    // Only the first `replace_file` fails; later ones go through.
    fs.fail_nth(Op::replace_file, 1);
    Varnholt& w = open();
    type(entry(src_sg_label), "D");
    EXPECT_EQ(w.var("src_sg").text(), "D");
    // The in-memory settings keep the value even though the write failed.
    EXPECT_EQ(w.settings().text("src_sg"), "D");
    EXPECT_FALSE(settings_file());
    type(entry(src_sg_label), "E");
    // The next keystroke writes the whole current state, so the earlier failed `D` reaches the
    // file too.
    EXPECT_EQ(settings_file(), settings_json("DE", "", "", ""));
}

}  // namespace
}  // namespace varnholt::test
