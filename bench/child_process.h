#pragma once

#include <string>
#include <vector>

namespace varnholt::bench {

// Runs a program (looked up in PATH) with its output discarded and waits for it. Throws
// std::runtime_error when it cannot be started or does not exit with status 0.
void run_program(const std::vector<std::string>& argv);

// As run_program, but returns what the program wrote to its standard output.
std::string run_program_output(const std::vector<std::string>& argv);

// One run of a program as the parent sees it: the wall-clock time from its start to the
// end of the wait for it, its peak resident memory (VmHWM of the child's own memory, read as
// it exits) and its standard output (up to 1 MB), or, with `output_file`, its standard
// output written to that file instead (for programs that print more, "/dev/null" to drop it).
struct MeasuredRun {
    double ms = 0;
    long max_rss_kb = 0;
    std::string output;
};
MeasuredRun run_measured(const std::vector<std::string>& argv, const std::string& output_file = {});

// Whether a program of that name is found in PATH.
bool has_program(const std::string& name);

}  // namespace varnholt::bench
