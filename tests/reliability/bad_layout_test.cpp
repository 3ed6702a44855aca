// Folders that do not have the shape the job expects: an ordinary file where the game has a
// folder and the other way round, a game folder that is a link, a source or game folder that
// is a file, a container name the row id cannot hold. None of them loses a file; each works
// or says what it could not do.
#include <filesystem>
#include <string>
#include <vector>

#include <algorithm>

#include <gtest/gtest.h>

#include "job_sandbox.h"

namespace varnholt {
namespace {

using test::Tree;

struct LayoutCase {
    const char* name;
    Tree before;
    std::string container;  // of the "SavedGames" pair
    Tree linked;                            // everything beside "src" after a link
    std::vector<std::string> link_lines;    // between the start line and the final line; prefixes
    std::vector<std::string> unlink_lines;  // the same for the unlink that follows
    Tree unlinked;                          // everything beside "src" after that unlink
};

// The start line, the expected lines (by their starts), then, when any of them is an error,
// the line with the counts of what was left undone, and the final line.
void expect_lines(std::vector<std::string> lines, const std::vector<std::string>& expected, const std::string& what) {
    const bool undone = std::any_of(expected.begin(), expected.end(),
                                    [](const std::string& line) { return line.rfind("error: ", 0) == 0; });
    if (undone && lines.size() >= 2) {
        EXPECT_EQ(lines[lines.size() - 2].rfind("warn: Nicht alles erledigt: ", 0), 0U) << what;
        lines.erase(lines.end() - 2);
    }
    ASSERT_EQ(lines.size(), expected.size() + 2) << what << ": " << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i + 1].rfind(expected[i], 0), 0U) << what << ": " << lines[i + 1];
    EXPECT_EQ(lines.back(), "success: Vorgang abgeschlossen.") << what;
}

// The sandbox's entries that do (or do not) lie in "src".
Tree part(const Tree& all, bool in_src) {
    Tree out;
    for (const std::string& e : all)
        if ((e.rfind("src", 0) == 0) == in_src) out.push_back(e);
    return out;
}

TEST(BadLayout, EachShapeWorksOrSaysWhyAndLosesNothing) {
    const LayoutCase cases[] = {
        {"an ordinary file where the game has a folder: the folder is moved aside whole and back",
         {"src/Mod/Scripts=mod", "game/Scripts/game.lua=game", "game/Scripts/Sub/deep.lua=deep"},
         "Mod",
         {"game/", "game/Scripts->@/src/Mod/Scripts", "game/Scripts.orig/", "game/Scripts.orig/Sub/",
          "game/Scripts.orig/Sub/deep.lua=deep", "game/Scripts.orig/game.lua=game"},
         {},
         {},
         {"game/", "game/Scripts/", "game/Scripts/Sub/", "game/Scripts/Sub/deep.lua=deep", "game/Scripts/game.lua=game"}},
        {"a folder where the game has an ordinary file: that folder's files are not linked",
         {"src/Mod/Scripts/a.lua=mod", "src/Mod/b.lua=mod", "game/Scripts=game"},
         "Mod",
         {"game/", "game/Scripts=game", "game/b.lua->@/src/Mod/b.lua"},
         {"error: Fehler bei Scripts: "},
         {"error: Fehler bei Scripts: "},
         {"game/", "game/Scripts=game"}},
        {"a game folder that is a link to a folder: used through the link, which stays",
         {"src/Mod/x.lua=mod", "src/Mod/Sub/y.lua=mod", "real/x.lua=game", "game->real"},
         "Mod",
         {"game->real", "real/", "real/Sub/", "real/Sub/y.lua->@/src/Mod/Sub/y.lua", "real/x.lua->@/src/Mod/x.lua",
          "real/x.lua.orig=game"},
         {},
         {},
         {"game->real", "real/", "real/x.lua=game"}},
        {"a game folder that is a link to a folder that ends up empty: both stay",
         {"src/Mod/x.lua=mod", "real/", "game->real"},
         "Mod",
         {"game->real", "real/", "real/x.lua->@/src/Mod/x.lua"},
         {},
         {},
         {"game->real", "real/"}},
        {"a source folder that is a file: the container is not there, nothing is done",
         {"src=not a folder", "game/x.lua=game"},
         "Mod",
         {"game/", "game/x.lua=game"},
         {},
         {},
         {"game/", "game/x.lua=game"}},
        {"a game folder that is a file: no folder can be made in it, the file stays",
         {"src/Mod/x.lua=mod", "src/Mod/Sub/y.lua=mod", "game=a file"},
         "Mod",
         {"game=a file"},
         {"error: Fehler bei game: ", "error: Fehler bei Sub: "},
         {"error: Fehler bei game: "},
         {"game=a file"}},
        {"a container name that holds the row id's bar: refused",
         {"src/A|B/x.lua=mod", "game/x.lua=game"},
         "A|B",
         {"game/", "game/x.lua=game"},
         {"error: Fehler bei SavedGames|A|B: "},
         {"error: Fehler bei SavedGames|A|B: "},
         {"game/", "game/x.lua=game"}},
    };
    for (const LayoutCase& c : cases) {
        test::JobSandbox box;
        test::write_tree(box.dir.path(), c.before);
        const Tree src_before = part(box.tree("."), true);
        expect_lines(box.run(JobMode::link, c.container), c.link_lines, std::string(c.name) + ", link");
        EXPECT_EQ(part(box.tree("."), false), c.linked) << c.name;
        expect_lines(box.run(JobMode::unlink, c.container), c.unlink_lines, std::string(c.name) + ", unlink");
        EXPECT_EQ(part(box.tree("."), false), c.unlinked) << c.name;
        EXPECT_EQ(part(box.tree("."), true), src_before) << c.name;
    }
}

}  // namespace
}  // namespace varnholt
