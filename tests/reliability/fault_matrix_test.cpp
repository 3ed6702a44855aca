// Every operation of the file steps and of the clean-up fails once, at every point where a
// small job calls it, in both modes. Whatever fails, every game file stays at its name or at
// its backup, an operation that fails is logged, the job comes to its end, and a clean run
// afterwards reaches what the user asked for.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "fixture_tree.h"
#include "game_files.h"
#include "job_sandbox.h"
#include "listing_recorder.h"
#include "mods/link_job.h"

namespace varnholt {
namespace {

using test::FaultyFileSystem;
using test::read_tree;
using test::Tree;
using Op = FaultyFileSystem::Op;

// A file the game lacks, one over a game file, one whose backup name the game already uses,
// one over a broken link, one over a game file in a folder that holds a game file of its own,
// a folder chain the game lacks, and an empty folder.
const Tree pristine{
    "src/Mod/a.lua=mod a",
    "src/Mod/x.lua=mod x",                 "game/x.lua=game x",
    "src/Mod/both.lua=mod both",           "game/both.lua=game both",  "game/both.lua.orig=older both",
    "src/Mod/y.lua=mod y",                 "game/y.lua->nowhere",
    "src/Mod/Scripts/Hooks/h.lua=mod h",   "game/Scripts/Hooks/h.lua=game h", "game/Scripts/keep.lua=game keep",
    "src/Mod/New/Deep/n.lua=mod n",
    "src/Mod/Empty/",
    "game/Other/o.lua=game o",
};

struct Operation {
    Op op;
    const char* name;
    bool reported;  // a failure of it is an error line; the tests answer false instead, and
                    // the clean-up ignores a failed removal
};

const Operation operations[] = {
    {Op::present, "present", false},
    {Op::is_symlink, "is_symlink", false},
    {Op::exists, "exists", false},
    {Op::rename_no_replace, "rename_no_replace", true},
    {Op::remove_link, "remove_link", true},
    {Op::create_file_symlink, "create_file_symlink", true},
    {Op::create_dirs, "create_dirs", true},
    {Op::list_dir, "list_dir", false},  // reported only for a folder of the game, see below
    {Op::remove_empty_dir, "remove_empty_dir", false},
};

// The pristine folders, ready for a job of `mode`: for an unlink, linked first.
struct Sandbox : test::JobSandbox {
    explicit Sandbox(JobMode mode) {
        test::write_tree(dir.path(), pristine);
        if (mode == JobMode::unlink) run(JobMode::link);
    }
    Tree game() const { return tree("game"); }
};

bool has_error_line(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.rfind("error: Fehler bei ", 0) == 0; });
}

// A link of the container's; the game's own broken link is none.
bool has_link(const Tree& tree) {
    return std::any_of(tree.begin(), tree.end(), [](const std::string& e) {
        return e.find("->") != std::string::npos && e.find("->nowhere") == std::string::npos;
    });
}

TEST(FaultMatrix, EveryOperationFailsOnceAtEveryPointInBothModes) {
    const Sandbox pristine_box(JobMode::link);
    const test::FileContents originals = test::ordinary_files(pristine_box.dir.path() / "game");
    Sandbox clean(JobMode::unlink);
    const Tree linked = clean.game();
    clean.run(JobMode::unlink);
    const Tree unlinked = clean.game();  // the pristine folder, the game's broken link back in its place
    ASSERT_TRUE(has_link(linked));
    ASSERT_EQ(unlinked, pristine_box.game());

    int runs = 0;
    std::map<Op, int> runs_per_operation;
    for (const JobMode mode : {JobMode::link, JobMode::unlink}) {
        // A run without faults counts the calls of each operation and notes every listing.
        Sandbox reference(mode);
        test::ListingRecorder recorder(native_file_system());
        FaultyFileSystem counter(recorder);
        reference.run(counter, mode);

        for (const Operation& operation : operations) {
            const int calls = counter.calls(operation.op);
            for (int n = 1; n <= calls; ++n) {
                const std::string where = std::string(mode_name(mode)) + ": " + operation.name + " call " +
                                          std::to_string(n) + " of " + std::to_string(calls) + " fails";
                Sandbox box(mode);
                const Tree src_before = read_tree(box.dir.path() / "src");
                FaultyFileSystem faulty(native_file_system());
                faulty.fail_nth(operation.op, n);
                const std::vector<std::string> lines = box.run(faulty, mode);
                ++runs;
                ++runs_per_operation[operation.op];

                EXPECT_EQ(faulty.failures(), 1) << where;
                EXPECT_EQ(test::lost_files(box.dir.path() / "game", originals), std::vector<std::string>{}) << where;
                EXPECT_EQ(read_tree(box.dir.path() / "src"), src_before) << where;
                ASSERT_FALSE(lines.empty()) << where;
                EXPECT_EQ(lines.back(), "success: Vorgang abgeschlossen.") << where;
                // A folder of the container that cannot be listed is skipped without a word;
                // a counterpart in the game folder that cannot be listed is reported.
                const bool reported = operation.reported ||
                                      (operation.op == Op::list_dir &&
                                       recorder.listed[n - 1].rfind(reference.dir.str("game"), 0) == 0);
                EXPECT_TRUE(!reported || has_error_line(lines)) << where << ": " << ::testing::PrintToString(lines);

                // A clean run of the same job reaches what was asked for. An unlink cannot give
                // back a backup whose link is gone already (it only restores where it deletes
                // a link), so for it a link and an unlink must give the game folder back.
                box.run(mode);
                const auto game = [&box, &operation] {
                    // A link of the container's that is_symlink failed to see is taken for a file
                    // and moved to its backup like one; that backup of a link stays behind. No
                    // game file is in it.
                    Tree tree = box.game();
                    if (operation.op == Op::is_symlink)
                        std::erase_if(tree, [](const std::string& e) {
                            return e.find(".orig->") != std::string::npos && e.find("->nowhere") == std::string::npos;
                        });
                    return tree;
                };
                if (mode == JobMode::link) {
                    EXPECT_EQ(game(), linked) << where << ", then a clean link";
                } else {
                    EXPECT_FALSE(has_link(box.game())) << where << ", then a clean unlink";
                    box.run(JobMode::link);
                }
                box.run(JobMode::unlink);
                EXPECT_EQ(game(), unlinked) << where << ", then a clean link and unlink";
                EXPECT_EQ(test::lost_files(box.dir.path() / "game", originals), std::vector<std::string>{}) << where;
            }
        }
    }
    for (const Operation& operation : operations)
        EXPECT_GT(runs_per_operation[operation.op], 0) << operation.name << " is never called";
    std::printf("fault runs: %d\n", runs);
}

}  // namespace
}  // namespace varnholt
