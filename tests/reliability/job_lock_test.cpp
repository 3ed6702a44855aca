// Two jobs on one game folder in two processes: while the first runs, the second is refused
// before it changes anything, with the first one's name and process id; once the first is
// killed, the system has let go of its lock and the next job runs.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "game_files.h"
#include "killed_runner.h"
#include "temp_dir.h"
#include "tree_stamp.h"

namespace varnholt {
namespace {

TEST(JobLock, ASecondJobIsRefusedWhileTheFirstRunsAndRunsOnceItIsKilled) {
    test::TempDir dir;
    test::Tree tree;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(i);
        tree.push_back("s/M/" + name + "=mod " + name);
        if (i % 2 == 0) tree.push_back("game/" + name + "=game " + name);
    }
    test::write_tree(dir.path(), tree);
    std::filesystem::create_directory_symlink("game", dir.path() / "same game");
    const test::FileContents originals = test::ordinary_files(dir.path() / "game");

    test::JobRunner first({"link", dir.str("s"), dir.str("game"), "M", "-"}, 7);
    first.wait_for_changes(7);  // and stopped there, holding the folder
    const std::vector<std::string> before = test::tree_stamp(dir.path());
    for (const std::string& game : {dir.str("game"), dir.str("same game")}) {
        const test::RunnerEnd second = test::run_job_runner({"unlink", dir.str("s"), game, "M", "-"}, 0, false);
        EXPECT_EQ(second.exit_status, 1) << game;
        EXPECT_EQ(second.changes_seen, 0) << game;
        EXPECT_EQ(second.err, "Ein anderer Vorgang arbeitet bereits in " + game + ": job_runner (Prozess " +
                                  std::to_string(first.pid()) + ").\n");
    }
    EXPECT_EQ(test::tree_stamp(dir.path()), before) << "the refused jobs changed something";

    first.kill();
    EXPECT_TRUE(first.wait().killed);
    const test::RunnerEnd third = test::run_job_runner({"unlink", dir.str("s"), dir.str("game"), "M", "-"}, 0, false);
    EXPECT_EQ(third.exit_status, 0) << third.err;
    EXPECT_GT(third.changes_seen, 0);
    EXPECT_EQ(test::lost_files(dir.path() / "game", originals), std::vector<std::string>{});
}

}  // namespace
}  // namespace varnholt
