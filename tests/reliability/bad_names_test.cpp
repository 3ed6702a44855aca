// Container and file names beyond plain ASCII: blanks, umlauts, emoji, characters beyond the
// Basic Multilingual Plane, and on Linux names that are no valid UTF-8 at all. Each is linked
// to its own file and given back on unlink; none is lost, none is mistaken for another.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "job_sandbox.h"

namespace varnholt {
namespace {

using test::Tree;

struct NameCase {
    const char* name;
    std::string container;
    std::vector<std::string> files;       // in the container, each with the content "mod <path>"
    std::vector<std::string> game_files;  // of these, the ones the game has already ("game <path>")
};

TEST(BadNames, EachFileIsLinkedToItselfAndGivenBack) {
    const NameCase cases[] = {
        {"blanks, umlauts, emoji and characters beyond the BMP",
         "Mein Mod ä 🚀",
         {"Datei mit Leerzeichen.lua", " vorn und hinten .lua", "Größe ä/Übung.lua", "🎮 Spiel 𝄞.lua",
          "𝄞 Noten/😀/x.lua"},
         {"Datei mit Leerzeichen.lua", "🎮 Spiel 𝄞.lua", "𝄞 Noten/😀/x.lua"}},
        {"names that are no UTF-8: Latin-1, an overlong slash, an encoded surrogate, a stray byte",
         "Mod \xff",
         {"latin1 \xe4.lua", "latin1 \xc3\xa4.lua", "\xc0\xaf.lua", "\xed\xa0\x80.lua", "Ordner \xfe/x.lua"},
         {"latin1 \xe4.lua", "latin1 \xc3\xa4.lua", "Ordner \xfe/x.lua"}},
    };
    for (const NameCase& c : cases) {
        test::JobSandbox box;
        Tree before;
        Tree linked;
        for (const std::string& file : c.files) {
            before.push_back("src/" + c.container + "/" + file + "=mod " + file);
            linked.push_back(file + "->@/src/" + c.container + "/" + file);
        }
        for (const std::string& file : c.game_files) {
            before.push_back("game/" + file + "=game " + file);
            linked.push_back(file + ".orig=game " + file);
        }
        test::write_tree(box.dir.path(), before);
        const Tree game_before = box.tree("game");
        const Tree src_before = box.tree("src");
        for (const std::string& entry : game_before)
            if (entry.back() == '/') linked.push_back(entry);
        for (const std::string& file : c.files)
            for (auto slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1))
                linked.push_back(file.substr(0, slash + 1));
        std::sort(linked.begin(), linked.end());
        linked.erase(std::unique(linked.begin(), linked.end()), linked.end());

        EXPECT_EQ(box.run(JobMode::link, c.container),
                  (std::vector<std::string>{"link: Link Mod: " + c.container, "success: Vorgang abgeschlossen."}))
            << c.name;
        EXPECT_EQ(box.tree("game"), linked) << c.name;
        for (const std::string& file : c.files) {  // each link leads to its own file
            std::ifstream in(box.dir.path() / "game" / file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mod " + file) << c.name << ": " << file;
        }
        EXPECT_EQ(box.run(JobMode::unlink, c.container),
                  (std::vector<std::string>{"link: Unlink Mod: " + c.container, "success: Vorgang abgeschlossen."}))
            << c.name;
        EXPECT_EQ(box.tree("game"), game_before) << c.name;
        EXPECT_EQ(box.tree("src"), src_before) << c.name;
    }
}

// On Linux a backslash is an ordinary character of a name, while the path texts take it for a
// separator: the file "a\b.lua" must not be taken for "b.lua" in the folder "a", neither in
// the container nor in the game.
TEST(BadNames, ABackslashInANameIsNoSeparator) {
    test::JobSandbox box;
    test::write_tree(box.dir.path(), {"src/Mod/a\\b.lua=mod a-b", "src/Mod/c.lua=mod c", "game/a/b.lua=game b"});
    const Tree game_before = box.tree("game");
    const std::vector<std::string> lines = box.run(JobMode::link);
    const Tree game = box.tree("game");
    // Linked to itself, or left out with a line that says so; never a link to anything else.
    const bool linked_to_itself = std::find(game.begin(), game.end(), "a\\b.lua->@/src/Mod/a\\b.lua") != game.end();
    EXPECT_TRUE(linked_to_itself || lines.size() > 2) << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(game.begin(), game.end(), "a/b.lua=game b"), game.end()) << ::testing::PrintToString(game);
    EXPECT_NE(std::find(game.begin(), game.end(), "c.lua->@/src/Mod/c.lua"), game.end());
    box.run(JobMode::unlink);
    EXPECT_EQ(box.tree("game"), game_before);
}

}  // namespace
}  // namespace varnholt
