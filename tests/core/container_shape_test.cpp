// The warning for a container that is probably one folder too deep.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "memory_file_system.h"
#include "mods/container_shape.h"

namespace varnholt {
namespace {

TEST(ContainerShape, WarnsWhenTheGameFoldersLieOneLevelDown) {
    struct Case {
        test::Tree container;
        PairId pair;
        std::optional<std::string> folder;
        test::Tree game = {};
    };
    const Case cases[] = {
        {{"Wrap/Mods/tech/x.lua"}, PairId::saved_games, "Wrap"},
        {{"wrap/mods/tech/x.lua"}, PairId::saved_games, "wrap"},   // Windows knows no case
        {{"Mods/tech/x.lua"}, PairId::saved_games, {}},            // the right shape
        {{"x.lua", "y.lua"}, PairId::saved_games, {}},             // no folder at all
        {{"Docs/readme.txt"}, PairId::saved_games, {}},            // nothing below either
        {{"A/notes/x", "B/Scripts/y", "C/Config/z"}, PairId::saved_games, "B"},
        {{"Wrap/Logs/x"}, PairId::saved_games, {}},
        {{"Wrap/Logs/x"}, PairId::saved_games, "Wrap", {"Logs/"}},  // the game folder has Logs
        {{"Extra/Mods/x"}, PairId::saved_games, {}, {"Extra/"}},     // and Extra itself
        {{"Wrap/Bin/x.dll"}, PairId::dcs_root, "Wrap"},
        {{"Wrap/Bin/x.dll"}, PairId::saved_games, {}},             // not a folder of the per-user one
    };
    for (const Case& c : cases) {
        test::MemoryFileSystem fs;
        test::write_tree(fs, "C:\\c", c.container);
        test::write_tree(fs, "C:\\game", c.game);
        const std::optional<ShapeWarning> shape = container_shape(fs, c.pair, "C:\\c", "C:\\game");
        EXPECT_EQ(shape ? std::optional(shape->folder) : std::nullopt, c.folder) << c.container.front();
    }
    test::MemoryFileSystem fs;
    EXPECT_FALSE(container_shape(fs, PairId::saved_games, "C:\\missing", ""));
}

}  // namespace
}  // namespace varnholt
