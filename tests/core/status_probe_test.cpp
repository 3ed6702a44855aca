#include "mods/status_probe.h"

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "fixture_tree.h"
#include "native_links.h"
#include "sorted_listing.h"
#include "temp_dir.h"

namespace varnholt {
namespace {

using test::FaultyFileSystem;
using test::SortedListing;
using test::TempDir;
using test::Tree;

// Every case lays out a container below "mod/" and a game folder below "game/", then probes
// with the folders listed in ascending or descending name order.
struct ProbeCase {
    const char* what;
    Tree tree;
    bool descending;
    bool active;
};

class StatusProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(StatusProbeTest, JudgesByTheFirstFileOfTheFirstFolderHoldingFiles) {
    VARNHOLT_NEEDS_REAL_LINKS();
    const ProbeCase& c = GetParam();
    TempDir dir;
    test::write_tree(dir.path(), c.tree);
    SortedListing fs(native_file_system(), c.descending);
    EXPECT_EQ(is_mod_active(fs, dir.str("mod"), dir.str("game")), c.active) << c.what;
}

const Tree two_files{"mod/a.lua", "mod/b.lua", "game/a.lua", "game/b.lua->../mod/b.lua"};
const Tree nested{"mod/A/A1/x.lua", "mod/B/y.lua", "game/A/A1/x.lua->../../../mod/A/A1/x.lua", "game/B/y.lua"};

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusProbeTest,
    ::testing::Values(
        ProbeCase{"first file plain, second linked", two_files, false, false},
        ProbeCase{"first file linked, second plain", two_files, true, true},
        ProbeCase{"A's subfolder A1 comes before B", nested, false, true},
        ProbeCase{"B listed first decides", nested, true, false},
        ProbeCase{"top folder files win over subfolders",
                  {"mod/A/x.lua", "mod/z.lua", "game/A/x.lua->../../mod/A/x.lua", "game/z.lua"}, false, false},
        ProbeCase{"counterpart ordinary, all others linked",
                  {"mod/a.lua", "mod/b.lua", "mod/c.lua", "game/a.lua", "game/b.lua->../mod/b.lua",
                   "game/c.lua->../mod/c.lua"},
                  false, false},
        ProbeCase{"link into another container", {"mod/a.lua", "other/a.lua", "game/a.lua->../other/a.lua"}, false, true},
        ProbeCase{"broken link", {"mod/a.lua", "game/a.lua->../nowhere/a.lua"}, false, true},
        ProbeCase{"counterpart missing", {"mod/a.lua", "game/"}, false, false},
        ProbeCase{"counterpart is a folder", {"mod/a.lua", "game/a.lua/"}, false, false},
        ProbeCase{"game folder missing", {"mod/a.lua"}, false, false},
        ProbeCase{"container without files", {"mod/A/A1/", "mod/B/", "game/"}, false, false},
        ProbeCase{"container missing", {"game/a.lua->x"}, false, false}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(StatusProbe, DestinationEndingInASeparator) {
    VARNHOLT_NEEDS_REAL_LINKS();
    TempDir dir;
    test::write_tree(dir.path(), {"mod/sub/a.lua", "game/sub/a.lua->../../mod/sub/a.lua"});
    EXPECT_TRUE(is_mod_active(native_file_system(), dir.str("mod"), dir.str("game") + "\\"));
}

TEST(StatusProbe, FailuresGiveReady) {
    VARNHOLT_NEEDS_REAL_LINKS();
    TempDir dir;
    test::write_tree(dir.path(), {"mod/a.lua", "mod/B/b.lua", "game/a.lua->../mod/a.lua", "game/B/b.lua->x"});
    {
        FaultyFileSystem fs(native_file_system());
        fs.fail_on(FaultyFileSystem::Op::list_dir, "mod");
        EXPECT_FALSE(is_mod_active(fs, dir.str("mod"), dir.str("game")));
    }
    {
        FaultyFileSystem fs(native_file_system());
        fs.fail_on(FaultyFileSystem::Op::is_symlink, "a.lua");
        EXPECT_FALSE(is_mod_active(fs, dir.str("mod"), dir.str("game")));
        EXPECT_EQ(fs.calls(FaultyFileSystem::Op::is_symlink), 1) << "one file decides; no other is looked at";
    }
}

}  // namespace
}  // namespace varnholt
