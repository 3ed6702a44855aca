/*
 * Tests is_mod_active on trees written by FixtureFolder, on disk and in memory. In these cases one
 * file decides: a folder's own files are taken before its subfolders, subfolders are searched
 * depth first in listing order, and the first file found counts as active when its counterpart
 * under the game folder is a symbolic link, wherever that link points. SortedListing fixes the
 * listing order for each case. FaultyFileSystem shows that a failing listing or link check gives
 * not active.
 */
#include "mods/status_probe.h"

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "fixture_folder.h"
#include "sorted_listing.h"

namespace varnholt {
namespace {

using test::FaultyFileSystem;
using test::FixtureFolder;
using test::SortedListing;
using test::Tree;
using test::Where;

// Every case lays out a container below "mod/" and a game folder below "game/", then probes
// with the folders listed in ascending or descending name order.
struct ProbeCase {
    // Printed with a failing expectation to name the case.
    const char* what;
    // A trailing slash writes a folder, and "->" writes a link with the given target.
    Tree tree;
    // Handed to SortedListing; true lists each folder from the highest name down.
    bool descending;
    bool active;
};

// Each test runs on the disk and in memory.
class StatusProbe : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(StatusProbe);

TEST_P(StatusProbe, JudgesByTheFirstFileOfTheFirstFolderHoldingFiles) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    // Link targets are relative to the link's own folder, so each needs one ../ per folder level
    // below game/: game/A/A1/x.lua needs three to reach mod/.
    const Tree two_files{"mod/a.lua", "mod/b.lua", "game/a.lua", "game/b.lua->../mod/b.lua"};
    const Tree nested{"mod/A/A1/x.lua", "mod/B/y.lua", "game/A/A1/x.lua->../../../mod/A/A1/x.lua", "game/B/y.lua"};
    const ProbeCase cases[] = {
        {"first file plain, second linked", two_files, false, false},
        {"first file linked, second plain", two_files, true, true},
        {"A's subfolder A1 comes before B", nested, false, true},
        {"B listed first decides", nested, true, false},
        {"top folder files win over subfolders",
         {"mod/A/x.lua", "mod/z.lua", "game/A/x.lua->../../mod/A/x.lua", "game/z.lua"}, false, false},
        {"counterpart ordinary, all others linked",
         {"mod/a.lua", "mod/b.lua", "mod/c.lua", "game/a.lua", "game/b.lua->../mod/b.lua", "game/c.lua->../mod/c.lua"},
         false, false},
        {"link into another container", {"mod/a.lua", "other/a.lua", "game/a.lua->../other/a.lua"}, false, true},
        {"broken link", {"mod/a.lua", "game/a.lua->../nowhere/a.lua"}, false, true},
        {"counterpart missing", {"mod/a.lua", "game/"}, false, false},
        {"counterpart is a folder", {"mod/a.lua", "game/a.lua/"}, false, false},
        {"game folder missing", {"mod/a.lua"}, false, false},
        {"container without files", {"mod/A/A1/", "mod/B/", "game/"}, false, false},
        {"container missing", {"game/a.lua->x"}, false, false},
    };
    for (const ProbeCase& c : cases) {
        // A fresh folder for each case, so no tree carries over into the next.
        FixtureFolder dir(GetParam());
        dir.write(c.tree);
        SortedListing fs(dir.fs(), c.descending);
        EXPECT_EQ(is_mod_active(fs, dir.str("mod"), dir.str("game")), c.active) << c.what;
    }
}

TEST_P(StatusProbe, DestinationEndingInASeparator) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    FixtureFolder dir(GetParam());
    dir.write({"mod/sub/a.lua", "game/sub/a.lua->../../mod/sub/a.lua"});
    // The trailing backslash must not change where counterparts are looked up; the file in sub/
    // still finds its link.
    EXPECT_TRUE(is_mod_active(dir.fs(), dir.str("mod"), dir.str("game") + "\\"));
}

TEST_P(StatusProbe, FailuresGiveReady) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    FixtureFolder dir(GetParam());
    dir.write({"mod/a.lua", "mod/B/b.lua", "game/a.lua->../mod/a.lua", "game/B/b.lua->x"});
    {
        FaultyFileSystem fs(dir.fs());
        // With the listing under mod failing, no file is found, so the answer is not active even
        // though a.lua is linked.
        fs.fail_on(FaultyFileSystem::Op::list_dir, "mod");
        EXPECT_FALSE(is_mod_active(fs, dir.str("mod"), dir.str("game")));
    }
    {
        FaultyFileSystem fs(dir.fs());
        // a.lua is the first file and is linked, so it would give active; its failing check gives
        // false instead.
        fs.fail_on(FaultyFileSystem::Op::is_symlink, "a.lua");
        EXPECT_FALSE(is_mod_active(fs, dir.str("mod"), dir.str("game")));
        // A count of one shows that B/b.lua, whose link exists but is broken, is never checked.
        EXPECT_EQ(fs.calls(FaultyFileSystem::Op::is_symlink), 1) << "one file decides; no other is looked at";
    }
}

}  // namespace
}  // namespace varnholt
