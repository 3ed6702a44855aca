#pragma once

#include <string>
#include <vector>

namespace varnholt::test {

// How a run of the job runner ended.
struct RunnerEnd {
    bool killed = false;  // by SIGKILL; otherwise it exited
    int exit_status = 0;
    long changes_seen = 0;  // change notices read before the kill or the end
};

// Starts the job runner with `args` (mode, source, destination, container) and reads its
// change notices. With kill_after > 0 it sends SIGKILL once that many notices have come:
// when `paused`, the runner stops itself right after that change, so the kill lands exactly
// there; otherwise the runner goes on and the kill lands wherever the job has got to.
// With kill_after == 0 the runner runs to its end.
RunnerEnd run_job_runner(const std::vector<std::string>& args, long kill_after, bool paused);

}  // namespace varnholt::test
