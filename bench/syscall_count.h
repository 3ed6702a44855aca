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

// Whether a system call works on files or folders by name or descriptor: opening, closing,
// listing, looking up, making, renaming and removing (not the reads and writes of data).
bool is_file_call(const std::string& name);

// The file calls among the counts.
long file_calls(const SyscallCounts& counts);

// Whether strace is there to count with.
bool can_count_syscalls();

// Runs argv under `strace -f -c` and returns its counts together with the program's own
// standard output. Throws std::runtime_error when strace or the program fails.
SyscallCounts count_syscalls(const std::vector<std::string>& argv, const std::string& scratch_file,
                             std::string* program_output = nullptr);

// (a - b) / per, per system call, for the calls that differ; "symlink 1.00 lstat 1.00 ...",
// largest first.
std::string per_unit_breakdown(const SyscallCounts& a, const SyscallCounts& b, double per,
                               bool file_calls_only = false);

}  // namespace varnholt::bench
