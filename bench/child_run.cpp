/*
 * Runs one child of this benchmark, under strace when system calls are counted. It turns the
 * counts of a run over real work and of one over nothing into per-unit figures, and the empty run
 * cancels the start-up cost both share.
 */
#include "child_run.h"

#include <stdexcept>

#include "child_modes.h"
#include "child_process.h"

namespace varnholt::bench {

ChildRun run_child(const BenchContext& ctx, const std::vector<std::string>& argv) {
    ChildRun run;
    // With counting on, the counts go in calls and the child's stdout reaches output through the
    // pointer. Otherwise calls stays empty, and calls_per_unit and calls_breakdown yield nothing.
    if (ctx.count_calls)
        run.calls = count_syscalls(argv, ctx.trace_file(), &run.output);
    else
        run.output = run_program_output(argv);
    return run;
}

void expect_no_trouble(const ChildRun& run, const std::string& what) {
    if (child_value(run.output, "troubles") != 0)
        throw std::runtime_error(what + " reported trouble: " + run.output);
}

std::optional<double> calls_per_unit(const ChildRun& full, const ChildRun& empty, double units) {
    if (!full.calls || !empty.calls) return std::nullopt;
    // Example: 5,200 calls over 1,000 files, less 200 for the empty run, gives 5.0 per file.
    return static_cast<double>(full.calls->total - empty.calls->total) / units;
}

std::string calls_breakdown(const ChildRun& full, const ChildRun& empty, double units) {
    if (!full.calls || !empty.calls) return {};
    return per_unit_breakdown(*full.calls, *empty.calls, units);
}

}  // namespace varnholt::bench
