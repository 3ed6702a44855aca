#include "mods/mod_scan.h"

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "fixture_tree.h"
#include "native_links.h"
#include "sorted_listing.h"
#include "temp_dir.h"

namespace varnholt {
namespace {

using test::FaultyFileSystem;
using test::TempDir;

std::vector<std::pair<std::string, bool>> names_and_states(const std::vector<ModRow>& rows) {
    std::vector<std::pair<std::string, bool>> out;
    for (const ModRow& row : rows) out.emplace_back(row.name, row.active);
    return out;
}

TEST(ModScan, ListsFolderEntriesInCodePointOrder) {
    VARNHOLT_NEEDS_REAL_LINKS();
    TempDir dir;
    // "ｚ" is U+FF5A and "😀" U+1F600: by UTF-16 units the emoji would come first.
    test::write_tree(dir.path(), {"src/b/", "src/B/", "src/a/f.lua", "src/Z/", "src/é/", "src/ｚ/", "src/😀/",
                                  "src/readme.txt", "src/file_link->readme.txt", "src/broken->nowhere",
                                  "src/linked->../other", "other/x.lua", "game/f.lua->../src/a/f.lua",
                                  "game/x.lua->../other/x.lua"});
    test::SortedListing fs(native_file_system(), /*descending=*/true);

    const std::vector<ModRow> rows = scan_source(fs, "DCS Root", dir.str("src"), dir.str("game"));

    using Expected = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(names_and_states(rows), (Expected{{"B", false}, {"Z", false}, {"a", true}, {"b", false},
                                                {"linked", true}, {"é", false}, {"ｚ", false}, {"😀", false}}));
    EXPECT_EQ(rows.front(), (ModRow{"DCS Root|B", "DCS Root", "B", false}));
}

struct SkipCase {
    const char* what;
    std::string source;  // below the temporary folder; "" stays empty
    std::string destination;
    bool rows;
};

class ModScanSourceTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(ModScanSourceTest, GivesRowsOnlyForAListableSourceAndADestinationText) {
    VARNHOLT_NEEDS_REAL_LINKS();
    const SkipCase& c = GetParam();
    TempDir dir;
    test::write_tree(dir.path(), {"src/A/a.lua", "file.txt", "src_link->src"});
    const auto below = [&](const std::string& p) { return p.empty() ? p : dir.str(p); };
    EXPECT_EQ(scan_source(native_file_system(), "SavedGames", below(c.source), below(c.destination)).size(),
              c.rows ? 1U : 0U)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ModScanSourceTest,
                         ::testing::Values(SkipCase{"both set, destination need not exist", "src", "nowhere", true},
                                           SkipCase{"source is a link to a folder", "src_link", "game", true},
                                           SkipCase{"empty source text", "", "game", false},
                                           SkipCase{"empty destination text", "src", "", false},
                                           SkipCase{"missing source", "nowhere", "game", false},
                                           SkipCase{"source is a file", "file.txt", "game", false}),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(ModScan, SourceThatCannotBeListedGivesNoRows) {
    TempDir dir;
    test::write_tree(dir.path(), {"src/A/a.lua"});
    FaultyFileSystem fs(native_file_system());
    fs.fail_on(FaultyFileSystem::Op::list_dir, "src");
    EXPECT_TRUE(scan_source(fs, "SavedGames", dir.str("src"), dir.str("game")).empty());
}

TEST(ModScan, ProbeFailureShowsTheContainerReady) {
    VARNHOLT_NEEDS_REAL_LINKS();
    TempDir dir;
    test::write_tree(dir.path(), {"src/A/a.lua", "game/a.lua->../src/A/a.lua"});
    FaultyFileSystem fs(native_file_system());
    fs.fail_on(FaultyFileSystem::Op::list_dir, "A");
    EXPECT_EQ(scan_source(fs, "SavedGames", dir.str("src"), dir.str("game")),
              (std::vector<ModRow>{{"SavedGames|A", "SavedGames", "A", false}}));
}

}  // namespace
}  // namespace varnholt
