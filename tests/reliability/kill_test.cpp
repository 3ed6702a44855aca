// The job runner is killed with SIGKILL part way through a link or an unlink job, or a repair,
// over a container of a few thousand files, with the activation record kept as the programs
// keep it. Whenever the kill lands, every game file is still there, at its own name or as its
// backup, and a deactivation alone gives the game folder back exactly as it was.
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
#include "mods/record_file.h"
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

enum class Killed { link, unlink, repair };

const char* name_of(Killed kind) {
    switch (kind) {
        case Killed::link: return "link";
        case Killed::unlink: return "unlink";
        case Killed::repair: return "repair";
    }
    return "?";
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

    std::string record_path() const { return dir.str("varnholt-record.json"); }

    std::vector<std::string> rest() const {
        std::vector<std::string> stamp = test::tree_stamp(dir.path());
        std::erase_if(stamp, [](const std::string& e) { return e.rfind("game", 0) == 0 || e.rfind("varnholt-record", 0) == 0; });
        return stamp;
    }

    // A whole job in this process, with the activation record the runner keeps; returns how
    // many changes it attempted.
    long full_job(JobMode mode) {
        long changes = 0;
        test::NotifyingFileSystem fs(native_file_system(), [&changes] { ++changes; });
        RecordFile record(fs, record_path(), "kill test", 0, [] { return std::string("2026-12-17 00:00:00"); });
        test::RecordingJobHost host;
        host.pairs["SavedGames"] = {dir.str("s"), dir.str("game")};
        JobControl control;
        control.journal = &record;
        run_job(fs, host, requests_of({{PairId::saved_games, "M"}}, mode), control);
        EXPECT_EQ(host.log_lines().back(), "success: Vorgang abgeschlossen.");
        return changes;
    }

    // Before a repair: a game update took every fifth link of the container away.
    void linked_then_updated() {
        full_job(JobMode::link);
        int i = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "game"))
            if (entry.is_symlink() && i++ % 5 == 0) std::filesystem::remove(entry.path());
    }

    long run_untouched(Killed kind) {
        test::RunnerEnd end = kill_runner(kind, 0, false);
        EXPECT_EQ(end.exit_status, 0);
        return end.changes_seen;
    }

    test::RunnerEnd kill_runner(Killed kind, long after, bool paused) {
        return test::run_job_runner({name_of(kind), dir.str("s"), dir.str("game"), "M", record_path()}, after, paused);
    }

    // Kills runs of `kind` at points spread over the whole run, each from the state `prepare`
    // leaves. After every kill the game files and everything beside the game folder are
    // checked, and then a deactivation alone must give the game folder back exactly as it was
    // before the first activation: every name and content, no link, no backup, no folder more.
    // Returns the number of runs that SIGKILL ended.
    int kill_and_deactivate(Killed kind, int kills, const std::function<void()>& prepare) {
        prepare();
        const long total = run_untouched(kind);
        full_job(JobMode::unlink);
        EXPECT_EQ(read_tree(dir.path() / "game"), game_before);
        EXPECT_GT(total, kind == Killed::repair ? 300 : 2000);

        int killed = 0;
        for (int i = 0; i < kills && !HasFailure(); ++i) {
            prepare();
            const long after = 1 + static_cast<long>(i) * (total - 2) / (kills - 1);
            // Every other kill lets the runner go on, so that it lands wherever the run is.
            const bool paused = i % 2 == 0;
            const test::RunnerEnd end = kill_runner(kind, after, paused);
            if (end.killed) ++killed;
            const std::string where = std::string(name_of(kind)) + " killed after change " + std::to_string(after) +
                                      (paused ? " (paused there)" : " (running on)");
            EXPECT_TRUE(end.killed || (!paused && end.exit_status == 0)) << where;
            EXPECT_EQ(test::lost_files(dir.path() / "game", originals), std::vector<std::string>{}) << where;
            EXPECT_EQ(rest(), rest_before) << where;
            full_job(JobMode::unlink);
            EXPECT_EQ(read_tree(dir.path() / "game"), game_before) << where << ", then a deactivation alone";
        }
        return killed;
    }

    int kills() const { return soak() ? 70 : 24; }
};

TEST_F(KillTest, KilledLinkJobsLoseNoGameFile) {
    const int killed = kill_and_deactivate(Killed::link, kills(), [] {});
    EXPECT_GE(killed, kills() / 2);
    std::printf("link jobs killed: %d\n", killed);
}

TEST_F(KillTest, KilledUnlinkJobsLoseNoGameFile) {
    const int killed = kill_and_deactivate(Killed::unlink, kills(), [this] { full_job(JobMode::link); });
    EXPECT_GE(killed, kills() / 2);
    std::printf("unlink jobs killed: %d\n", killed);
}

TEST_F(KillTest, KilledRepairsLoseNoGameFile) {
    const int killed = kill_and_deactivate(Killed::repair, kills(), [this] { linked_then_updated(); });
    EXPECT_GE(killed, kills() / 2);
    std::printf("repairs killed: %d\n", killed);
}

}  // namespace
}  // namespace varnholt
