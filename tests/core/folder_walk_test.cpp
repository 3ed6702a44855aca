/*
 * Drives walk_top_down and walk_bottom_up over trees written to a temporary folder and records
 * every step as a Visit. record strips the start path, checks each step's depth against the number
 * of separators, and can stop the walk after a given count. The tests compare visit order with the
 * platform's listing order, check that folder links are listed but never entered, and use a
 * FaultyFileSystem to check that a folder that cannot be listed is skipped with everything below
 * it.
 */
#include "mods/folder_walk.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "fixture_tree.h"
#include "native_links.h"
#include "temp_dir.h"

namespace varnholt {
namespace {

using test::FaultyFileSystem;
using test::TempDir;
using test::write_tree;

struct Visit {
    // Empty for the start itself, or e.g. "\\A\\A1".
    std::string path;  // relative to the start
    std::vector<std::string> subfolders;
    std::vector<std::string> files;
    bool operator==(const Visit&) const = default;
};

std::vector<Visit> record(FileSystem& fs, const std::string& start, bool top_down, int stop_after = -1) {
    std::vector<Visit> visits;
    const WalkVisitor visitor = [&](const WalkStep& step) {
        // Relies on every step path beginning with the start text.
        visits.push_back({step.path.substr(start.size()), step.subfolders, step.files});
        // One level per separator below the start (no name here holds one).
        const std::string& rel = visits.back().path;
        EXPECT_EQ(step.depth, static_cast<std::size_t>(std::count(rel.begin(), rel.end(), '\\'))) << step.path;
        // Returning false stops the walk. With the default of -1 the count never matches, so the
        // walk runs to its end.
        return static_cast<int>(visits.size()) != stop_after;
    };
    if (top_down)
        walk_top_down(fs, start, visitor);
    else
        walk_bottom_up(fs, start, visitor);
    return visits;
}

// The names of a folder in the order the platform lists them.
std::vector<std::string> listed(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

class FolderWalkTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string start = dir.str("mod");
};

TEST_F(FolderWalkTest, KeepsListingOrderAndDoesNotEnterFolderLinks) {
    VARNHOLT_NEEDS_REAL_LINKS();
    // Enough names that sorted and listed order would differ.
    test::Tree tree{"elsewhere/deep.lua", "mod/A/A1/a.lua", "mod/B/b.lua", "mod/link_dir->../elsewhere",
                    "mod/link_file->B/b.lua", "mod/broken->nowhere"};
    // The 12 names from z down to n are written in reverse.
    for (char c = 'z'; c >= 'n'; --c) tree.push_back(std::string("mod/") + c + ".lua");
    write_tree(dir.path(), tree);

    FileSystem& fs = native_file_system();
    const std::vector<Visit> visits = record(fs, start, true);
    // Visits for the start, A, A1 and B only; link_dir is not entered.
    ASSERT_EQ(visits.size(), 4U);

    std::vector<std::string> top_subfolders, top_files;
    for (const std::string& name : listed(dir.path() / "mod"))
        (name == "A" || name == "B" || name == "link_dir" ? top_subfolders : top_files).push_back(name);
    EXPECT_EQ(visits[0], (Visit{"", top_subfolders, top_files}));

    // Subfolders in listing order, each subtree before the next; the link is never entered.
    std::vector<std::string> expected_paths{""};
    for (const std::string& name : top_subfolders) {
        if (name == "A") expected_paths.insert(expected_paths.end(), {"\\A", "\\A\\A1"});
        if (name == "B") expected_paths.push_back("\\B");
    }
    std::vector<std::string> paths;
    for (const Visit& v : visits) paths.push_back(v.path);
    EXPECT_EQ(paths, expected_paths);
}

TEST_F(FolderWalkTest, BottomUpVisitsDeepestFirstAndTheStartLast) {
    write_tree(dir.path(), {"mod/A/A1/a.lua", "mod/A/A2/", "mod/x.lua"});
    const std::vector<Visit> visits = record(native_file_system(), start, false);
    ASSERT_EQ(visits.size(), 4U);
    EXPECT_EQ(visits.back().path, "");
    // A comes right after its two children and before the start.
    EXPECT_EQ(visits[2].path, "\\A");
    // A's two children come first, in listing order.
    const std::vector<std::string> a_children = listed(dir.path() / "mod/A");
    EXPECT_EQ(visits[0].path, "\\A\\" + a_children[0]);
    EXPECT_EQ(visits[1].path, "\\A\\" + a_children[1]);
}

TEST_F(FolderWalkTest, StopsWhenTheVisitorSaysSo) {
    write_tree(dir.path(), {"mod/A/a.lua", "mod/B/b.lua"});
    EXPECT_EQ(record(native_file_system(), start, true, 2).size(), 2U);
}

TEST_F(FolderWalkTest, FoldersThatCannotBeListedAreSkippedWithTheirSubtree) {
    write_tree(dir.path(), {"mod/A/A1/a.lua", "mod/B/b.lua", "file"});
    FaultyFileSystem faulty(native_file_system());
    // A cannot be listed, so neither A nor A1 is visited, while B still is.
    faulty.fail_on(FaultyFileSystem::Op::list_dir, "\\A");
    std::vector<std::string> paths;
    for (const Visit& v : record(faulty, start, true)) paths.push_back(v.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"", "\\B"}));

    // A missing start and a start that is a regular file both give no visits.
    EXPECT_TRUE(record(native_file_system(), dir.str("missing"), true).empty());
    EXPECT_TRUE(record(native_file_system(), dir.str("file"), false).empty());
}

}  // namespace
}  // namespace varnholt
