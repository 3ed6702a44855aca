/*
 * Starts other programs and waits for them, in three ways. run_program discards the output,
 * run_program_output collects it through a pipe, and run_measured forks a traced child to get its
 * wall time, its output and its own peak resident memory at exit. spawn, wait_for and read_all
 * serve the first two, while run_measured drives fork, exec and ptrace itself. A failure to start
 * or wait, or an exit other than status 0, becomes a std::runtime_error naming the command line.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace varnholt::bench {

namespace {

// Joins the arguments with single spaces, used only in error messages.
std::string command_text(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& a : argv) text += (text.empty() ? "" : " ") + a;
    return text;
}

// Starts argv with its standard output going to `out_fd` (or /dev/null when it is -1).
pid_t spawn(const std::vector<std::string>& argv, int out_fd) {
    std::vector<char*> args;
    // posix_spawnp takes a null-terminated array of char*. These pointers point into argv's
    // strings, so argv must outlive the call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The dup2 onto stdout leaves fd 1 without close-on-exec, so a pipe end opened with O_CLOEXEC
    // reaches the program only as its standard output.
    if (out_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(error).
    if (error != 0) throw std::runtime_error("cannot start " + command_text(argv) + ": " + std::strerror(error));
    return pid;
}

void wait_for(pid_t pid, const std::vector<std::string>& argv) {
    int status = 0;
    // A wait cut short by a signal is retried. Any other wait failure, a nonzero exit or a death
    // by signal throws.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("cannot wait for " + command_text(argv));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(command_text(argv) + " failed (status " + std::to_string(status) + ")");
}

std::string read_all(int fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return out;
}

long vm_hwm_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int wait_status(pid_t pid, const std::vector<std::string>& argv) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("cannot wait for " + command_text(argv));
    return status;
}

}  // namespace

void run_program(const std::vector<std::string>& argv) { wait_for(spawn(argv, -1), argv); }

std::string run_program_output(const std::vector<std::string>& argv) {
    int pipe_fds[2];
    // O_CLOEXEC keeps both pipe descriptors out of the child's program; the child gets the write
    // end only as its stdout.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    const pid_t pid = spawn(argv, pipe_fds[1]);
    ::close(pipe_fds[1]);
    // The output is drained before the wait, so a child that writes more than the pipe holds is
    // never left blocked on a full pipe.
    const std::string out = read_all(pipe_fds[0]);
    ::close(pipe_fds[0]);
    wait_for(pid, argv);
    return out;
}

// The child's peak memory is read from /proc at the moment it exits, while its memory is
// still there: it runs traced, stopping only after its exec and at its exit. (ru_maxrss from
// wait4 would not do: a child started with vfork or fork takes the parent's high-water mark
// along through its exec.) Its output stays in the pipe until it has ended.
MeasuredRun run_measured(const std::vector<std::string>& argv, const std::string& output_file) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipe_fds[2];
    // The parent reads only after the child has ended, so the pipe, enlarged below to 1 MB, must
    // hold all of the output. Larger output needs output_file.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    ::fcntl(pipe_fds[1], F_SETPIPE_SZ, 1 << 20);

    MeasuredRun run;
    // The clock starts before the fork, so ms includes the fork, the exec, every traced stop and
    // the final wait.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start " + command_text(argv));
    if (pid == 0) {
        // In the child, stdout goes to the pipe or to output_file. Exit 126 means the file could
        // not be opened and 127 that exec failed. PTRACE_TRACEME makes a successful exec stop the
        // child with SIGTRAP before the program runs.
        const int out = output_file.empty()
                            ? pipe_fds[1]
                            : ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) ::_exit(126);
        ::dup2(out, STDOUT_FILENO);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    // The first stop must be that post-exec SIGTRAP. If the child exited instead (126 or 127
    // above), no stop is seen and the start counts as failed.
    int status = wait_status(pid, argv);
    if (!WIFSTOPPED(status)) {
        ::close(pipe_fds[0]);
        throw std::runtime_error("cannot start " + command_text(argv));
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    // TRACEEXIT stops the child once more as it exits, while its memory still exists. EXITKILL
    // kills the child if this process dies. Each stop is either that exit event, where VmHWM is
    // read, or a signal meant for the child, passed on through PTRACE_CONT. The loop ends when
    // waitpid reports the child gone.
    for (;;) {
        status = wait_status(pid, argv);
        if (!WIFSTOPPED(status)) break;
        long deliver = 0;
        // For an event stop, status>>8 holds SIGTRAP with the event number shifted left by 8.
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
            run.max_rss_kb = vm_hwm_kb(pid);
        else
            deliver = WSTOPSIG(status);  // a signal for the child: pass it on
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(deliver));
    }
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.output = read_all(pipe_fds[0]);
    ::close(pipe_fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(command_text(argv) + " failed (status " + std::to_string(status) + ")");
    return run;
}

bool has_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Tries each colon-separated entry, including the one after the last colon. With PATH
    // "/usr/bin:/bin" it checks /usr/bin/NAME, then /bin/NAME, then stops once start passes the
    // end. A file found without execute permission does not count.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace varnholt::bench
