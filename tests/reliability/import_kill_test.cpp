// An import killed with SIGKILL at points spread over all its changes to the disk: whenever the
// kill lands, the source folder holds either the whole container or none, and at most the
// import's temporary folder, which the scan never shows and the next import removes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_files.h"
#include "killed_runner.h"
#include "mods/import_job.h"
#include "mods/import_temp.h"
#include "mods/mod_scan.h"
#include "notifying_file_system.h"
#include "recording_job_host.h"
#include "temp_dir.h"
#include "test_archives.h"

namespace varnholt {
namespace {

namespace fs = std::filesystem;

class ImportKillTest : public ::testing::Test {
protected:
    test::TempDir dir;
    const std::string archive = test::test_archive("Kill Test.zip");
    test::FileContents unpacked_files;  // the container's files, as a whole import leaves them

    void SetUp() override {
        fs::create_directories(dir.path() / "s");
        fs::create_directories(dir.path() / "game");
        for (const auto& [name, bytes] : test::unpacked(native_file_system(), archive)) unpacked_files[name] = bytes;
    }

    // An import in this process; the number of its changes to the disk, and its log.
    long full_import(std::vector<std::string>* log = nullptr) {
        long changes = 0;
        test::NotifyingFileSystem notifying(native_file_system(), [&changes] { ++changes; });
        test::RecordingJobHost host;
        host.pairs["SavedGames"] = {dir.str("s"), dir.str("game")};
        const ImportOutcome out = run_import(notifying, host, plan_import(notifying, host, {archive, {}, {}, {}}));
        EXPECT_EQ(out.status, ImportOutcome::Status::imported);
        if (log) *log = host.log_lines();
        return changes;
    }

    std::vector<std::string> import_folders() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path() / "s"))
            if (is_import_folder_name(e.path().filename().string())) names.push_back(e.path().filename().string());
        return names;
    }

    bool whole_container() const { return test::ordinary_files(dir.path() / "s/Kill Test") == unpacked_files; }

    std::size_t rows() { return scan_source(native_file_system(), PairId::saved_games, dir.str("s"), dir.str("game")).size(); }
};

TEST_F(ImportKillTest, AKilledImportLeavesTheWholeContainerOrNoneAndTheNextOneCleansUp) {
    const long total = full_import();
    ASSERT_TRUE(whole_container());
    ASSERT_GT(total, 900);
    fs::remove_all(dir.path() / "s/Kill Test");

    constexpr int kills = 16;
    int killed = 0;
    for (int k = 0; k < kills && !HasFailure(); ++k) {
        // Spread from the first change to the very last (the rename that makes the container).
        const long after = 1 + static_cast<long>(k) * (total - 1) / (kills - 1);
        const bool paused = k % 2 == 0;
        const test::RunnerEnd end = test::run_job_runner({"import", dir.str("s"), dir.str("game"), archive, "-"}, after, paused);
        const std::string where = "killed after change " + std::to_string(after) + (paused ? " (paused there)" : "");
        if (end.killed) ++killed;
        const bool made = fs::exists(dir.path() / "s/Kill Test");
        if (made) {
            EXPECT_TRUE(whole_container()) << where;
            EXPECT_EQ(import_folders(), std::vector<std::string>{}) << where;
            EXPECT_EQ(rows(), 1U) << where;
            fs::remove_all(dir.path() / "s/Kill Test");
            continue;
        }
        EXPECT_LE(import_folders().size(), 1U) << where;
        EXPECT_EQ(rows(), 0U) << where;

        const std::vector<std::string> left = import_folders();
        std::vector<std::string> log;
        full_import(&log);
        EXPECT_TRUE(whole_container()) << where;
        EXPECT_EQ(import_folders(), std::vector<std::string>{}) << where;
        if (!left.empty()) {
            EXPECT_EQ(log.at(2), "info: Reste eines abgebrochenen Imports entfernt: " + left[0]) << where;
        }
        fs::remove_all(dir.path() / "s/Kill Test");
    }
    EXPECT_GE(killed, kills - 2);
    std::printf("imports killed: %d\n", killed);
}

}  // namespace
}  // namespace varnholt
