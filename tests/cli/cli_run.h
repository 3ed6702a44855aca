#pragma once

#include <string>
#include <utility>
#include <vector>

namespace varnholt::test {

struct CliRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error, or with `terminal`: all the terminal showed
};

// Environment variables to set for the run, by name and value.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs varnholt-cli with these arguments in `folder`, in this process's environment with
// `changes`. Standard output and standard error are pipes; with `terminal`, standard error
// (and standard input) is a pseudo-terminal instead.
CliRun run_cli(const std::string& folder, const std::vector<std::string>& args, bool terminal = false,
               const Environment& changes = {});

// varnholt-cli started in `folder` and left running, its standard output and error in pipes,
// for tests that act while it works: signal it, or start another job beside it.
class CliProcess {
public:
    // With `pending_signal`, that signal is blocked and sent to it before the program starts,
    // so that it is there from its first instant.
    CliProcess(const std::string& folder, const std::vector<std::string>& args, int pending_signal = 0);
    ~CliProcess();  // kills it when it still runs
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    int pid() const { return pid_; }
    // The next line of its standard output without the line break; empty once it has ended.
    std::string read_line();
    void signal(int number) const;
    // Closes the reading end of its standard output, as `| head` does once it has its lines.
    void close_output();
    // Reads the rest of both outputs and waits for the end. `out` holds every line, also
    // those read_line gave; `status` is 128 + the signal's number for one that ended it.
    CliRun wait();

private:
    int pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string out_text_;
    std::size_t lines_read_ = 0;  // how much of out_text_ read_line has given
    bool ended_ = false;
};

}  // namespace varnholt::test
