#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench_context.h"
#include "syscall_count.h"

namespace varnholt::bench {

// One run of a program in a child process: its system calls when strace is there, and what
// it printed.
struct ChildRun {
    std::optional<SyscallCounts> calls;
    std::string output;
};

ChildRun run_child(const BenchContext& ctx, const std::vector<std::string>& argv);

// Throws std::runtime_error unless a child mode of this program reported no trouble.
void expect_no_trouble(const ChildRun& run, const std::string& what);

// The system calls per unit of work: those of `full` less those of `empty` (the same program
// started on nothing), divided by `units`. Nothing when they were not counted.
std::optional<double> calls_per_unit(const ChildRun& full, const ChildRun& empty, double units);

// The calls per unit by name, for the note under a figure.
std::string calls_breakdown(const ChildRun& full, const ChildRun& empty, double units);

}  // namespace varnholt::bench
