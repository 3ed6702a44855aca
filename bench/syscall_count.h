#pragma once

#include <map>
#include <string>
#include <vector>

namespace varnholt::bench {

// The system calls a program made, threads and children included, counted by strace.
struct SyscallCounts {
    long total = 0;
    std::map<std::string, long> by_name;
};

// Whether strace is there to count with.
bool can_count_syscalls();

// Runs argv under `strace -f -c` and returns its counts together with the program's own
// standard output. Throws std::runtime_error when strace or the program fails.
SyscallCounts count_syscalls(const std::vector<std::string>& argv, const std::string& scratch_file,
                             std::string* program_output = nullptr);

// (a - b) / per, per system call, for the calls that differ; "symlink 1.00 lstat 1.00 ...",
// largest first.
std::string per_unit_breakdown(const SyscallCounts& a, const SyscallCounts& b, double per);

}  // namespace varnholt::bench
