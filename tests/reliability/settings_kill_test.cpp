// The settings writer killed with SIGKILL at each of its system calls in turn: the file is the
// old one or the new one every time, never a part of either, and the next write takes over
// what the killed one left beside it. The writer is a child of the test that traces itself, so
// that the kill lands exactly on one call, however fast the machine.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "settings/settings_file.h"
#include "temp_dir.h"

namespace varnholt {
namespace {

SettingsMap settings_with(const std::string& src_sg, std::size_t extra) {
    SettingsMap map = default_settings();
    map.set_text("src_sg", src_sg);
    map.set_text("note", std::string(extra, 'n'));
    return map;
}

// Writes `map` in a child that stops at its first system call and is then let on, call entry
// by call exit, until `stops` stops have passed; then it is killed. True when the write ended
// before that.
bool write_killed_after(const std::string& file, const SettingsMap& map, int stops) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        try {
            write_config(native_file_system(), map, file);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);  // stopped by its own SIGSTOP
    for (int stop = 0; stop < stops; ++stop) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the write failed";
            return true;
        }
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

TEST(SettingsKill, AWriterKilledAtAnyCallLeavesTheOldFileOrTheNew) {
    test::TempDir dir;
    FileSystem& fs = native_file_system();
    const std::string file = dir.str(CONFIG_FILE);
    const SettingsMap before = settings_with("D:\\Old", 10);
    const SettingsMap after = settings_with("D:\\New", 300'000);  // big enough to take several writes
    const std::string old_bytes = serialise_settings(before);
    const std::string new_bytes = serialise_settings(after);

    const std::filesystem::path temporary = dir.path() / "varnholt.json.tmp";
    int old_seen = 0;
    int new_seen = 0;
    int left_behind = 0;
    int stops = 1;
    for (; stops < 1000; ++stops) {
        // Whatever the last kill left beside the file, the next write takes it over.
        write_config(fs, before, file);
        EXPECT_FALSE(std::filesystem::exists(temporary)) << "after the kill at stop " << stops - 1;
        const bool finished = write_killed_after(file, after, stops);
        const std::string left = fs.read_file(file);
        if (left == old_bytes) {
            ++old_seen;
        } else if (left == new_bytes) {
            ++new_seen;
        } else {
            ADD_FAILURE() << "killed at stop " << stops << ": a torn file of " << left.size() << " bytes";
        }
        if (std::filesystem::exists(temporary)) ++left_behind;
        EXPECT_EQ(load_config(fs, file), left == new_bytes ? after : before) << "the temporary file is not read";
        if (finished) break;
    }
    ASSERT_LT(stops, 1000) << "the writer never ended";
    EXPECT_GT(old_seen, 3);
    EXPECT_GT(new_seen, 0);
    EXPECT_GT(left_behind, 0);
    std::printf("writer killed at %d stops: old file %d times, new file %d times, temporary file left %d times\n",
                stops - 1, old_seen, new_seen, left_behind);
}

}  // namespace
}  // namespace varnholt
