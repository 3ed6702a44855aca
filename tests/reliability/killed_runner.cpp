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

constexpr int notify_fd = 3;

void check(int result, const char* what) {
    if (result != 0) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

}  // namespace

RunnerEnd run_job_runner(const std::vector<std::string>& args, long kill_after, bool paused) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");

    std::vector<std::string> argv_text{VARNHOLT_JOB_RUNNER};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    argv_text.push_back(std::to_string(notify_fd));
    argv_text.push_back(std::to_string(paused ? kill_after : 0));
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
    check(posix_spawn_file_actions_adddup2(&actions, fds[1], notify_fd), "adddup2");
    check(posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0), "addopen");
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start " + argv_text[0]);
    }

    RunnerEnd end;
    char buffer[256];
    for (;;) {
        const long wanted = kill_after > 0 ? std::min<long>(sizeof buffer, kill_after - end.changes_seen)
                                           : static_cast<long>(sizeof buffer);
        if (wanted == 0) break;
        const ssize_t n = ::read(fds[0], buffer, static_cast<std::size_t>(wanted));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        end.changes_seen += n;
    }
    if (kill_after > 0) ::kill(pid, SIGKILL);
    ::close(fds[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

}  // namespace varnholt::test
