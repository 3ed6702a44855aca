// The job runner is killed with SIGKILL part way through a link or an unlink job over a
// container of a few thousand files. Whenever the kill lands, every game file is still there,
// at its own name or as its backup, and a full link followed by a full unlink gives the game
// folder back exactly as it was.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "game_files.h"
#include "killed_runner.h"
#include "mods/link_job.h"
#include "notifying_file_system.h"
#include "recording_job_host.h"
#include "temp_dir.h"
#include "tree_stamp.h"

namespace varnholt {
namespace {

using test::FileContents;
using test::read_tree;
using test::Tree;

// The container "s/M" (2305 files) and the game folder "game" it is linked into: top-level
// files of which every third lies over a game file, nested folders the game partly has
// already (with game files of its own beside the container's), a deep tree the game lacks
// altogether, and files whose backup name the game already uses. "outside" stands for
// everything else on the disk. The names are short so that the link texts stay short: ext4
// stores a long one in a block of its own, which makes every link slower to make and remove.
Tree fixture() {
    Tree tree;
    const auto add = [&tree](const std::string& entry) { tree.push_back(entry); };
    for (int i = 0; i < 300; ++i) {
        const std::string name = "f" + std::to_string(i);
        add("s/M/" + name + "=mod " + name);
        if (i % 3 == 0) add("game/" + name + "=game " + name);
    }
    for (int k = 0; k < 20; ++k) {
        const std::string folder = "S/" + std::to_string(k) + "/";
        for (int j = 0; j < 50; ++j) {
            const std::string name = folder + std::to_string(j);
            add("s/M/" + name + "=mod " + name);
            if (k % 2 == 0 && j % 2 == 0) add("game/" + name + "=game " + name);
        }
        if (k % 2 == 0) add("game/" + folder + "game_only=game " + folder);
    }
    for (int p = 0; p < 10; ++p)
        for (int q = 0; q < 10; ++q)
            for (int t = 0; t < 10; ++t) {
                const std::string name = "L/" + std::to_string(p) + "/" + std::to_string(q) + "/" + std::to_string(t);
                add("s/M/" + name + "=mod " + name);
            }
    for (int i = 0; i < 5; ++i) {
        const std::string name = "C/both" + std::to_string(i);
        add("s/M/" + name + "=mod " + name);
        add("game/" + name + "=game " + name);
        add("game/" + name + ".orig=older " + name);
    }
    add("game/C/options.lua=game options");
    add("game/Other/readme.txt=game readme");
    for (int i = 0; i < 10; ++i) add("outside/keep" + std::to_string(i) + ".txt=outside " + std::to_string(i));
    return tree;
}

bool soak() {
    const char* value = std::getenv("VARNHOLT_SOAK");
    return value != nullptr && std::string(value) == "1";
}

class KillTest : public ::testing::Test {
protected:
    test::TempDir dir;
    Tree game_before;
    std::vector<std::string> rest_before;  // the container and "outside": all beside the game folder
    FileContents originals;

    void SetUp() override {
        test::write_tree(dir.path(), fixture());
        game_before = read_tree(dir.path() / "game");
        rest_before = rest();
        originals = test::ordinary_files(dir.path() / "game");
    }

    std::vector<std::string> rest() const {
        std::vector<std::string> stamp = test::tree_stamp(dir.path());
        std::erase_if(stamp, [](const std::string& e) { return e.rfind("game", 0) == 0; });
        return stamp;
    }

    // A whole job in this process; returns how many changes it attempted.
    long full_job(JobMode mode) {
        long changes = 0;
        test::NotifyingFileSystem fs(native_file_system(), [&changes] { ++changes; });
        test::RecordingJobHost host;
        host.pairs["SavedGames"] = {dir.str("s"), dir.str("game")};
        run_job(fs, host, requests_of({{PairId::saved_games, "M"}}, mode));
        EXPECT_EQ(host.log_lines().back(), "success: Vorgang abgeschlossen.");
        return changes;
    }

    test::RunnerEnd kill_runner(JobMode mode, long after, bool paused) {
        return test::run_job_runner({mode_name(mode), dir.str("s"), dir.str("game"), "M"}, after, paused);
    }

    // Kills jobs of `mode` at points spread over the whole job, in chains of a few kills:
    // each chain starts from the state `prepare` leaves, and each run in it goes on from where
    // the last one was killed, as when the user starts the job again. After every kill the
    // game files and everything beside the game folder are checked; after every chain a full
    // link and a full unlink must give the game folder back byte for byte.
    // Returns the number of runs that SIGKILL ended.
    int kill_in_chains(JobMode mode, const std::function<void()>& prepare) {
        prepare();
        const long total = full_job(mode);
        if (mode == JobMode::link) full_job(JobMode::unlink);
        EXPECT_EQ(read_tree(dir.path() / "game"), game_before);
        EXPECT_GT(total, 2000);

        constexpr int per_chain = 6;
        const int chains = soak() ? 100 : 6;
        const int kills = chains * per_chain;
        int killed = 0;
        for (int chain = 0; chain < chains && !HasFailure(); ++chain) {
            prepare();
            long done = 0;
            for (int k = 0; k < per_chain; ++k) {
                // Kill i of all lies at change `at` of the job, spread evenly over it. A re-run
                // link goes over every file again, so it is killed at that change of its own;
                // a re-run unlink has only the rest left, so it is killed that much further on.
                const int i = chain + k * chains;
                const long at = 1 + static_cast<long>(i) * (total - 10) / (kills - 1);
                const long after = mode == JobMode::link ? at : std::max(1L, at - done);
                // Every other kill lets the runner go on, so that it lands wherever the job is.
                const bool paused = i % 2 == 0;
                const test::RunnerEnd end = kill_runner(mode, after, paused);
                done += end.changes_seen;
                if (end.killed) ++killed;
                const std::string where = std::string(mode_name(mode)) + " chain " + std::to_string(chain) +
                                          ", killed after change " + std::to_string(after) +
                                          (paused ? " (paused there)" : " (running on)");
                EXPECT_TRUE(end.killed || (!paused && end.exit_status == 0)) << where;
                EXPECT_EQ(test::lost_files(dir.path() / "game", originals), std::vector<std::string>{}) << where;
                EXPECT_EQ(rest(), rest_before) << where;
            }
            full_job(JobMode::link);
            full_job(JobMode::unlink);
            EXPECT_EQ(read_tree(dir.path() / "game"), game_before) << "after " << mode_name(mode) << " chain " << chain;
        }
        return killed;
    }
};

TEST_F(KillTest, KilledLinkJobsLoseNoGameFile) {
    const int killed = kill_in_chains(JobMode::link, [] {});
    EXPECT_GE(killed, 30);
    std::printf("link jobs killed: %d\n", killed);
}

TEST_F(KillTest, KilledUnlinkJobsLoseNoGameFile) {
    const int killed = kill_in_chains(JobMode::unlink, [this] { full_job(JobMode::link); });
    EXPECT_GE(killed, 30);
    std::printf("unlink jobs killed: %d\n", killed);
}

}  // namespace
}  // namespace varnholt
