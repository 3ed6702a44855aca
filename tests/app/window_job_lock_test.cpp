// The window and the command line on the same game folder: whichever job runs, the other is
// refused before it changes anything and told who works there, round after round, and no
// game file is lost.
#include <signal.h>
#include <unistd.h>

#include <string>

#include "cli_run.h"
#include "game_files.h"
#include "window_fixture.h"

namespace varnholt::test {
namespace {

class WindowJobLockTest : public WindowTest {
protected:
    // A container big enough that a job of the command line is still at work when it is
    // stopped after its first line, over files of which every fourth is the game's.
    void lay_out() {
        Tree tree;
        for (int i = 0; i < 1500; ++i) {
            const std::string file = std::to_string(i / 100) + "/f" + std::to_string(i);
            tree.push_back("src/M/" + file + "=mod " + file);
            if (i % 4 == 0) tree.push_back("game/" + file + "=game " + file);
        }
        write_tree(dir.path(), tree);
        write_settings(settings_json(dir.str("src"), dir.str("game"), "", ""));
        originals = ordinary_files(dir.path() / "game");
        game_before = read_tree(dir.path() / "game");
    }

    std::string refusal_by(const std::string& program, long pid) const {
        return "Ein anderer Vorgang arbeitet bereits in " + dir.str("game") + ": " + program + " (Prozess " +
               std::to_string(pid) + ").";
    }

    FileContents originals;
    Tree game_before;
};

TEST_F(WindowJobLockTest, TheWindowAndTheCommandLineNeverWorkInOneGameFolderAtOnce) {
    lay_out();
    open();
    constexpr int rounds = 10;
    int refused_cli = 0;
    int refused_window = 0;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        // The window's job holds the folder from its start; its worker waits for this thread,
        // which runs the command line meanwhile.
        select_all();
        round % 2 == 0 ? window->start_link() : window->start_unlink();
        const CliRun cli = run_cli(dir.str(), {round % 2 == 0 ? "deactivate" : "activate", "--all"});
        EXPECT_EQ(cli.status, 1) << cli.out;
        EXPECT_EQ(cli.out, "");
        EXPECT_EQ(cli.err, "varnholt-cli: " + refusal_by("varnholt", ::getpid()) + "\n");
        refused_cli += cli.status == 1;
        finish_job();
        EXPECT_EQ(lost_files(dir.path() / "game", originals), std::vector<std::string>{});

        // The command line's job, stopped while it holds the folder: the window is refused.
        CliProcess job(dir.str(), {round % 2 == 0 ? "deactivate" : "activate", "--all"});
        EXPECT_NE(job.read_line().find("Mod: M"), std::string::npos);
        job.signal(SIGSTOP);
        const std::size_t logged = log_lines().size();
        select_all();
        round % 2 == 0 ? window->start_link() : window->start_unlink();
        EXPECT_FALSE(window->job_active());
        ASSERT_EQ(log_lines().size(), logged + 1);
        EXPECT_EQ(log_lines().back(), "⚠️ " + refusal_by("varnholt-cli", job.pid()));
        refused_window += log_lines().back() == "⚠️ " + refusal_by("varnholt-cli", job.pid());
        job.signal(SIGCONT);
        EXPECT_EQ(job.wait().status, 0);
        EXPECT_EQ(lost_files(dir.path() / "game", originals), std::vector<std::string>{});
    }
    std::printf("window against command line: the command line refused in %d, the window in %d of %d rounds\n",
                refused_cli, refused_window, rounds);
    EXPECT_EQ(run_cli(dir.str(), {"deactivate", "--all"}).status, 0);
    EXPECT_EQ(read_tree(dir.path() / "game"), game_before);
}

}  // namespace
}  // namespace varnholt::test
