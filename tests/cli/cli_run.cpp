/*
 * Starts the varnholt-cli binary named by `VARNHOLT_CLI` as a child process for tests. `run_cli`
 * builds the environment before forking, points standard output and error at pipes (or standard
 * error at a pseudo-terminal) and reads both to their end. It then reaps the child and returns its
 * status with the captured text. `CliProcess` leaves the child running: `read_line` buffers
 * standard output in `out_text_`, and `wait` drains what is left, puts the buffered text in front
 * and reaps the child.
 */
#include "cli_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace varnholt::test {

namespace {

// This process's environment with the variables of `changes` set: made before the fork, so
// that the child only hands it on.
std::vector<std::string> environment_with(const Environment& changes) {
    // An inherited entry is dropped when its name is one of `changes`; each change is then
    // appended, so `{"HOME", "/x"}` replaces `HOME=...` with `HOME=/x`.
    std::vector<std::string> out;
    for (char** var = environ; *var != nullptr; ++var) {
        const std::string entry(*var);
        bool changed = false;
        // `rfind(prefix, 0) == 0` is a prefix test; the `=` keeps `HOME` from matching
        // `HOMEDIR=...`.
        for (const auto& [name, value] : changes) changed = changed || entry.rfind(name + "=", 0) == 0;
        if (!changed) out.push_back(entry);
    }
    for (const auto& [name, value] : changes) out.push_back(name + "=" + value);
    return out;
}

// Runs in the child only: exit status 126 means the folder could not be entered, and 127 means the
// exec failed.
[[noreturn]] void exec_cli(const std::string& folder, const std::vector<std::string>& args,
                           std::vector<std::string>& env) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    // argv[0] is the program's path. The casts are only for execve's signature, and the strings
    // outlive the call.
    std::vector<char*> argv{const_cast<char*>(VARNHOLT_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // `env` is taken by non-const reference so that `data()` gives the writable `char*` that envp
    // needs.
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    ::execve(VARNHOLT_CLI, argv.data(), envp.data());
    ::_exit(127);
}

// Reads both descriptors to their end (a terminal's end shows as EIO once the child is gone).
void drain(int out_fd, std::string& out, int err_fd, std::string& err) {
    // POSIX poll skips entries with a negative descriptor, so a missing `err_fd` of -1 is never
    // waited on.
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    // Counts only the descriptors that exist; the loop ends once each of them has been closed.
    int open = (out_fd >= 0 ? 1 : 0) + (err_fd >= 0 ? 1 : 0);
    while (open > 0) {
        // Ten seconds with no event on either descriptor counts as a hang; a poll error throws
        // too.
        if (::poll(fds, 2, 10000) <= 0) throw std::runtime_error("varnholt-cli hangs");
        for (int i = 0; i < 2; ++i) {
            // `revents` also reports hang-ups, and the read then returns 0 or an error and closes
            // that side.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

CliRun run_cli(const std::string& folder, const std::vector<std::string>& args, bool terminal,
               const Environment& changes) {
    std::vector<std::string> env = environment_with(changes);
    int out_pipe[2];
    int err_pipe[2] = {-1, -1};
    // With a terminal, no pipe is made for standard error and `err_pipe` stays at -1.
    if (::pipe(out_pipe) != 0 || (!terminal && ::pipe(err_pipe) != 0)) throw std::runtime_error("no pipe");
    int err_fd = -1;
    pid_t child = -1;
    if (terminal) {
        // forkpty gives the parent the terminal's master side in `err_fd` and connects the child's
        // standard input, output and error to the terminal; the dup2 then takes standard output
        // back to the pipe.
        child = ::forkpty(&err_fd, nullptr, nullptr, nullptr);
        if (child == 0) {
            ::dup2(out_pipe[1], 1);  // standard output stays a pipe; error and input are the terminal
            exec_cli(folder, args, env);
        }
    } else {
        child = ::fork();
        if (child == 0) {
            ::dup2(out_pipe[1], 1);
            ::dup2(err_pipe[1], 2);
            exec_cli(folder, args, env);
        }
        // The parent closes its copy of the write end; otherwise standard error would never reach
        // end of file and `drain` would run into its timeout.
        err_fd = err_pipe[0];
        ::close(err_pipe[1]);
    }
    if (child < 0) throw std::runtime_error("cannot start varnholt-cli");
    ::close(out_pipe[1]);
    CliRun run;
    drain(out_pipe[0], run.out, err_fd, run.err);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A normal exit gives its code, and death by a signal gives 128 plus its number, as a shell
    // reports it: SIGKILL (9) gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

CliProcess::CliProcess(const std::string& folder, const std::vector<std::string>& args, int pending_signal) {
    std::vector<std::string> env = environment_with({});
    int out_pipe[2];
    int err_pipe[2];
    // O_CLOEXEC keeps the pipe ends out of the executed program. dup2 clears the flag on
    // descriptors 1 and 2, so only those remain.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        if (pending_signal != 0) {
            // Blocked signals stay pending through exec.
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, pending_signal);
            ::sigprocmask(SIG_BLOCK, &set, nullptr);
            ::raise(pending_signal);
        }
        exec_cli(folder, args, env);
    }
    if (pid_ < 0) throw std::runtime_error("cannot start varnholt-cli");
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    out_ = out_pipe[0];
    err_ = err_pipe[0];
}

CliProcess::~CliProcess() {
    // A process already reaped by `wait` is not signalled again.
    if (ended_) return;
    ::kill(pid_, SIGKILL);
    // `wait` reads the pipes to their end and reaps the killed child.
    wait();
}

std::string CliProcess::read_line() {
    for (;;) {
        // Searching starts at `lines_read_`, so each line is given once and a partial line waits
        // for more data.
        const std::size_t end = out_text_.find('\n', lines_read_);
        if (end != std::string::npos) {
            std::string line = out_text_.substr(lines_read_, end - lines_read_);
            lines_read_ = end + 1;
            return line;
        }
        pollfd fd{out_, POLLIN, 0};
        // Twenty seconds without output throws.
        if (::poll(&fd, 1, 20000) <= 0) throw std::runtime_error("varnholt-cli says nothing");
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file or a read error returns an empty string.
        if (n <= 0) return {};
        out_text_.append(buffer, static_cast<std::size_t>(n));
    }
}

// The signal goes to the child's PID; its result is not checked.
void CliProcess::signal(int number) const { ::kill(pid_, number); }

// With `out_` at -1, a later `wait` reads only standard error, because `drain` skips negative
// descriptors.
void CliProcess::close_output() {
    ::close(out_);
    out_ = -1;
}

CliRun CliProcess::wait() {
    CliRun run;
    drain(out_, run.out, err_, run.err);
    // `out_text_` holds everything `read_line` took in, lines already given and any partial line,
    // so it goes before what `drain` read after it.
    run.out.insert(0, out_text_);
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace varnholt::test
