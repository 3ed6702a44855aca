// Long paths and deep folders. Linux takes a path of up to 4095 bytes and a name of up to 255,
// so paths around 260 characters simply work; beyond those limits a file cannot be linked
// and the log says so, and the game file stays where it is.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_files.h"
#include "job_sandbox.h"

namespace varnholt {
namespace {

using test::Tree;

// A relative path of exactly `length` characters: folders of up to 60 characters, then a
// file name ending in ".lua".
std::string path_of_length(std::size_t length) {
    std::string path;
    while (length - path.size() > 70) path += std::string(59, 'd') + "/";
    path += std::string(length - path.size() - 4, 'f') + ".lua";
    return path;
}

std::string deep_folders(int depth) {
    std::string path;
    for (int i = 0; i < depth; ++i) path += "d" + std::to_string(i) + "/";
    return path;
}

bool has_line_starting(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(BadPaths, PathsAroundAndBeyond260CharactersAndDeepFoldersWork) {
    test::JobSandbox box;
    const std::size_t base = box.dir.str("game/").size();
    Tree before;
    std::vector<std::string> files;
    for (const std::size_t length : {259U, 260U, 261U, 300U, 1000U}) files.push_back(path_of_length(length - base));
    files.push_back(deep_folders(150) + "x.lua");
    for (const std::string& file : files) {
        before.push_back("src/Mod/" + file + "=mod");
        before.push_back("game/" + file + "=game " + std::to_string(file.size()));
    }
    test::write_tree(box.dir.path(), before);
    const test::FileContents originals = test::ordinary_files(box.dir.path() / "game");
    const Tree game_before = box.tree("game");

    EXPECT_EQ(box.run(JobMode::link),
              (std::vector<std::string>{"link: Link Mod: Mod", "success: Vorgang abgeschlossen."}));
    for (const std::string& file : files) {
        EXPECT_TRUE(std::filesystem::is_symlink(box.dir.path() / "game" / file)) << file.size();
        EXPECT_EQ(std::filesystem::read_symlink(box.dir.path() / "game" / file), box.dir.path() / "src/Mod" / file);
    }
    EXPECT_EQ(test::lost_files(box.dir.path() / "game", originals), std::vector<std::string>{});
    box.run(JobMode::unlink);
    EXPECT_EQ(box.tree("game"), game_before);
}

TEST(BadPaths, BeyondTheSystemsLimitsTheGameFileStaysAndTheLogSaysSo) {
    test::JobSandbox box;
    // A name of 252 characters: its backup name would be 257, one more than a name may have.
    const std::string long_name(252, 'n');
    // A game folder whose own path takes up some 3500 bytes, and a container folder three
    // levels down whose counterpart would be beyond 4095.
    std::string game = "game/";
    while (box.dir.str(game).size() < 3500) game += std::string(200, 'g') + "/";
    game.pop_back();
    const std::string too_deep = std::string(250, 'a') + "/" + std::string(250, 'b') + "/" + std::string(250, 'c');
    box.host.pairs["SavedGames"] = {box.dir.str("src"), box.dir.str(game)};
    test::write_tree(box.dir.path(), {"src/Mod/" + long_name + "=mod", game + "/" + long_name + "=game long",
                                      "src/Mod/x.lua=mod x", game + "/x.lua=game x",
                                      "src/Mod/" + too_deep + "/y.lua=mod y"});
    const Tree game_before = box.tree("game");

    const std::vector<std::string> lines = box.run(JobMode::link);
    EXPECT_TRUE(has_line_starting(lines, "error: Fehler bei " + long_name + ": ")) << ::testing::PrintToString(lines);
    // Each folder level that lies beyond the limit gives its own line.
    ASSERT_GE(lines.size(), 5U) << ::testing::PrintToString(lines);
    for (std::size_t i = 1; i + 2 < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("error: Fehler bei ", 0), 0U) << lines[i];
    EXPECT_EQ(lines[lines.size() - 2].rfind("warn: Nicht alles erledigt: 1 von 3 Dateien erledigt", 0), 0U);
    EXPECT_EQ(lines.back(), "success: Vorgang abgeschlossen.");
    const test::FileContents after = test::ordinary_files(box.dir.path() / game);
    EXPECT_EQ(after.at(long_name), "game long");
    EXPECT_EQ(after.at("x.lua.orig"), "game x");
    EXPECT_TRUE(std::filesystem::is_symlink(box.dir.path() / game / "x.lua"));

    box.run(JobMode::unlink);
    EXPECT_EQ(box.tree("game"), game_before);
}

}  // namespace
}  // namespace varnholt
