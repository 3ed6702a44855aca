/*
 * Starts the job runner through posix_spawn with two pipes: one on descriptor 3 carries one byte
 * per disk change, the other carries its standard error. A test can then count those bytes, kill
 * the runner and reap it. wait collects standard error only after the process has ended.
 * run_job_runner waits for the chosen count and then kills.
 */
#include "killed_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>

extern char** environ;

namespace varnholt::test {

namespace {

// The descriptor number passed as NOTIFY_FD; the write end of the notice pipe is dup2'd onto it in
// the child.
constexpr int notify_fd = 3;

void check(int result, const char* what) {
    if (result != 0) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

}  // namespace

JobRunner::JobRunner(const std::vector<std::string>& args, long pause_after) {
    int notices[2];
    int err[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 copies on 3 and 2 lose the
    // flag and stay open.
    if (::pipe2(notices, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");

    std::vector<std::string> argv_text{VARNHOLT_JOB_RUNNER};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    argv_text.push_back(std::to_string(notify_fd));
    argv_text.push_back(std::to_string(pause_after));
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    check(posix_spawn_file_actions_adddup2(&actions, notices[1], notify_fd), "adddup2");
    check(posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO), "adddup2");
    check(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0), "addopen");
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(notices[1]);
    ::close(err[1]);
    notices_ = notices[0];
    err_ = err[0];
    if (spawned != 0) {
        ::close(notices_);
        ::close(err_);
        throw std::runtime_error("cannot start " + argv_text[0]);
    }
}

JobRunner::~JobRunner() {
    if (!ended_) {
        kill();
        wait();
    }
}

void JobRunner::wait_for_changes(long count) {
    char buffer[256];
    while (notices_ >= 0 && end_.changes_seen < count) {
        // Asks for no more bytes than are still wanted, so waiting for 7 never consumes an eighth
        // notice.
        const long wanted = std::min<long>(sizeof buffer, count - end_.changes_seen);
        const ssize_t n = ::read(notices_, buffer, static_cast<std::size_t>(wanted));
        if (n < 0 && errno == EINTR) continue;
        // 0 means every write end is closed, so the runner has ended.
        if (n <= 0) break;
        end_.changes_seen += n;
    }
}

void JobRunner::kill() {
    ::kill(pid_, SIGKILL);
    killing_ = true;
}

RunnerEnd JobRunner::wait() {
    if (ended_) return end_;
    // Read to the end first, so that a runner with more to tell than a pipe holds can end.
    if (!killing_) wait_for_changes(0x7fffffffL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    ended_ = true;
    end_.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // A killed run is not WIFEXITED, so it reports -1.
    end_.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err_, buffer, sizeof buffer)) > 0;) end_.err.append(buffer, static_cast<std::size_t>(n));
    ::close(notices_);
    ::close(err_);
    notices_ = err_ = -1;
    return end_;
}

RunnerEnd run_job_runner(const std::vector<std::string>& args, long kill_after, bool paused) {
    JobRunner runner(args, paused ? kill_after : 0);
    if (kill_after > 0) {
        runner.wait_for_changes(kill_after);
        runner.kill();
    }
    return runner.wait();
}

}  // namespace varnholt::test
