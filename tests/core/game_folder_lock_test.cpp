// The game-folder lock within one process, which the system holds against a second taking
// as it would against another process (tests/reliability/job_lock_test.cpp has those).
#include "platform/game_folder_lock.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "mods/job_lock.h"
#include "platform/file_system.h"
#include "platform/win_path.h"
#include "temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace varnholt {
namespace {

unsigned long own_pid() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

class GameFolderLockTest : public ::testing::Test {
protected:
    GameFolderLockTest() {
        std::filesystem::create_directories(dir.path() / "game" / "Mods");
        std::filesystem::create_directories(dir.path() / "install");
    }
    std::string at(const std::string& below) const { return winpath::normalise(dir.str(below)); }
    // Another path to the folder "game": a link to it on POSIX, the name in capitals on
    // Windows, whose file systems fold case.
    std::string another_path_to_game() const {
#ifdef _WIN32
        return at("GAME");
#else
        std::filesystem::create_directory_symlink("game", dir.path() / "link");
        return at("link");
#endif
    }

    test::TempDir dir;
};

TEST_F(GameFolderLockTest, ASecondTakingIsRefusedAtOnceWithTheHolderUntilTheFirstGoes) {
    LockAttempt first = lock_game_folders({at("game"), at("install")}, "first");
    ASSERT_TRUE(first.taken()) << first.failure;
    ASSERT_TRUE(first.lock.holds_any());

    // Every path to the same folder meets the same lock.
    for (const std::string& path : {at("game"), another_path_to_game()}) {
        const LockAttempt second = lock_game_folders({at("elsewhere"), path}, "second");
        EXPECT_FALSE(second.taken());
        EXPECT_FALSE(second.lock.holds_any());
        EXPECT_EQ(second.outcome, LockAttempt::Outcome::busy);
        EXPECT_EQ(second.folder, 1U);
        ASSERT_TRUE(second.holder.has_value());
        EXPECT_EQ(second.holder->program, "first");
        EXPECT_EQ(second.holder->pid, own_pid());
    }
    // A folder below a held one is a folder of its own.
    EXPECT_TRUE(lock_game_folders({at("game/Mods")}, "below").taken());

    first.lock = GameFolderLock();
    EXPECT_TRUE(lock_game_folders({at("game"), at("install")}, "third").taken());
}

TEST_F(GameFolderLockTest, AFolderThatIsNotThereYetIsHeldByTheNearestAbove) {
    const LockAttempt first = lock_game_folders({at("game/not/yet")}, "first");
    ASSERT_TRUE(first.taken()) << first.failure;
    const LockAttempt second = lock_game_folders({at("game")}, "second");
    EXPECT_EQ(second.outcome, LockAttempt::Outcome::busy);
    // A file where a folder of the path should be is passed over the same way.
    std::ofstream(dir.path() / "install" / "file").put('x');
    EXPECT_TRUE(lock_game_folders({at("install/file/below")}, "third").taken());
}

TEST_F(GameFolderLockTest, ARefusedTakingHoldsNothingAndOneFolderIsTakenOnce) {
    const LockAttempt held = lock_game_folders({at("install")}, "first");
    ASSERT_TRUE(held.taken());
    // "game" sorts before "install" by no rule of the lock's own: whichever comes first, the
    // refused attempt lets go of what it had taken.
    EXPECT_FALSE(lock_game_folders({at("game"), at("install")}, "second").taken());
    EXPECT_FALSE(lock_game_folders({at("install"), at("game")}, "second").taken());
    // Both pairs in one game folder: one folder, taken once, no refusal by itself.
    const LockAttempt both = lock_game_folders({at("game"), another_path_to_game()}, "both");
    EXPECT_TRUE(both.taken()) << both.failure;
}

TEST_F(GameFolderLockTest, AJobIsRefusedWithOneLineThatSaysWhoWorksThere) {
    FileSystem& fs = native_file_system();
    JobLock first = lock_job_folders(fs, {dir.str("game"), "", another_path_to_game()}, "varnholt");
    ASSERT_FALSE(first.refusal) << first.refusal->text;
    const JobLock second = lock_job_folders(fs, {dir.str("install"), dir.str("game")}, "varnholt-cli");
    ASSERT_TRUE(second.refusal);
    EXPECT_EQ(second.refusal->level, LogLevel::warn);
    EXPECT_EQ(second.refusal->text, "Ein anderer Vorgang arbeitet bereits in " + dir.str("game") + ": varnholt (Prozess " +
                                        std::to_string(own_pid()) + ").");
    first.lock = GameFolderLock();
    EXPECT_FALSE(lock_job_folders(fs, {dir.str("install"), dir.str("game")}, "varnholt-cli").refusal);
}

}  // namespace
}  // namespace varnholt
