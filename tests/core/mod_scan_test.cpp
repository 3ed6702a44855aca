/*
 * Tests scan_source, which turns each folder, or link to a folder, directly inside a source folder
 * into a ModRow carrying the pair id, the name and whether the destination holds a link into it.
 * Each test runs once on disk and once in memory. Rows come out in code point order whatever order
 * the listing gives. Plain files, links to files and broken links get no row. A source that cannot
 * be listed gives no rows at all, while a container whose own probe fails still gets a row, shown
 * inactive.
 */
#include "mods/mod_scan.h"

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "fixture_folder.h"
#include "sorted_listing.h"

namespace varnholt {
namespace {

using test::FaultyFileSystem;
using test::FixtureFolder;
using test::Where;

// Reduces rows to name and state so the expectations can be written as plain pairs; the pair id is
// checked separately at the end of the first test.
std::vector<std::pair<std::string, bool>> names_and_states(const std::vector<ModRow>& rows) {
    std::vector<std::pair<std::string, bool>> out;
    for (const ModRow& row : rows) out.emplace_back(row.ref.name, row.active);
    return out;
}

// Each test runs on the disk and in memory.
class ModScan : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(ModScan);

TEST_P(ModScan, ListsFolderEntriesInCodePointOrder) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    FixtureFolder dir(GetParam());
    // "ｚ" is U+FF5A and "😀" U+1F600: by UTF-16 units the emoji would come first.
    dir.write({"src/b/", "src/B/", "src/a/f.lua", "src/Z/", "src/é/", "src/ｚ/", "src/😀/",
                                  "src/readme.txt", "src/file_link->readme.txt", "src/broken->nowhere",
                                  "src/linked->../other", "other/x.lua", "game/f.lua->../src/a/f.lua",
                                  "game/x.lua->../other/x.lua"});
    // The listing is handed over in descending order, so the ascending result below can only come
    // from scan_source's own sorting.
    test::SortedListing fs(dir.fs(), /*descending=*/true);

    const std::vector<ModRow> rows = scan_source(fs, PairId::dcs_root, dir.str("src"), dir.str("game"));

    using Expected = std::vector<std::pair<std::string, bool>>;
    // Upper-case "B" and "Z" sort before "a" and "b", and "é" comes before the two characters
    // beyond it. "a" is active through game/f.lua, and "linked" is active because game/x.lua
    // points into the folder it links to. readme.txt, file_link and broken give no row.
    EXPECT_EQ(names_and_states(rows), (Expected{{"B", false}, {"Z", false}, {"a", true}, {"b", false},
                                                {"linked", true}, {"é", false}, {"ｚ", false}, {"😀", false}}));
    // The whole first row is compared to show the pair id passed in reaches every row.
    EXPECT_EQ(rows.front(), (ModRow{{PairId::dcs_root, "B"}, false}));
}

// One row of the table below; rows says whether exactly one row, for src/A, is expected.
struct SkipCase {
    const char* what;
    std::string source;  // below the fixture folder; "" stays empty
    std::string destination;
    bool rows;
};

// Enough containers that their probes share threads: every row in its place with its state.
TEST_P(ModScan, ManyContainersKeepTheirOrderAndStates) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    FixtureFolder dir(GetParam());
    test::Tree tree{"game/"};
    std::vector<std::pair<std::string, bool>> expected;
    for (int i = 0; i < 300; ++i) {
        // Names are zero-padded to three digits so string order matches loop order: i=5 gives
        // "m005" and i=42 gives "m042".
        const std::string name = "m" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
        // Every seventh name from i=3 (3, 10, 17, ...) is written as a plain file, so it must not
        // appear among the rows.
        if (i % 7 == 3) {
            tree.push_back("src/" + name + "=no container");
            continue;
        }
        tree.push_back("src/" + name + "/" + name + ".lua");
        // Every third container is linked from game and so expected active. i=3 would qualify, but
        // the continue above has already made it a file.
        if (i % 3 == 0) tree.push_back("game/" + name + ".lua->../src/" + name + "/" + name + ".lua");
        expected.emplace_back(name, i % 3 == 0);
    }
    dir.write(tree);
    const std::vector<ModRow> rows = scan_source(dir.fs(), PairId::saved_games, dir.str("src"), dir.str("game"));
    EXPECT_EQ(names_and_states(rows), expected);
}

TEST_P(ModScan, GivesRowsOnlyForAListableSourceAndADestinationText) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    const SkipCase cases[] = {
        {"both set, destination need not exist", "src", "nowhere", true},
        {"source is a link to a folder", "src_link", "game", true},
        {"empty source text", "", "game", false},
        {"empty destination text", "src", "", false},
        {"missing source", "nowhere", "game", false},
        {"source is a file", "file.txt", "game", false},
    };
    FixtureFolder dir(GetParam());
    dir.write({"src/A/a.lua", "file.txt", "src_link->src"});
    // Turns names into paths below the fixture, but keeps "" empty so the empty-text cases really
    // pass empty text.
    const auto below = [&](const std::string& p) { return p.empty() ? p : dir.str(p); };
    for (const SkipCase& c : cases)
        EXPECT_EQ(scan_source(dir.fs(), PairId::saved_games, below(c.source), below(c.destination)).size(),
                  c.rows ? 1U : 0U)
            << c.what;
}

TEST_P(ModScan, SourceThatCannotBeListedGivesNoRows) {
    FixtureFolder dir(GetParam());
    dir.write({"src/A/a.lua"});
    FaultyFileSystem fs(dir.fs());
    // Only the listing of the source itself fails, so scan_source has nothing to build rows from
    // and returns none, without throwing.
    fs.fail_on(FaultyFileSystem::Op::list_dir, "src");
    EXPECT_TRUE(scan_source(fs, PairId::saved_games, dir.str("src"), dir.str("game")).empty());
}

TEST_P(ModScan, ProbeFailureShowsTheContainerReady) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    FixtureFolder dir(GetParam());
    dir.write({"src/A/a.lua", "game/a.lua->../src/A/a.lua"});
    FaultyFileSystem fs(dir.fs());
    fs.fail_on(FaultyFileSystem::Op::list_dir, "A");
    EXPECT_EQ(scan_source(fs, PairId::saved_games, dir.str("src"), dir.str("game")),
              (std::vector<ModRow>{{{PairId::saved_games, "A"}, false}}));
}

}  // namespace
}  // namespace varnholt
