#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace varnholt::test {

// How a run of the job runner ended.
struct RunnerEnd {
    bool killed = false;  // by SIGKILL; otherwise it exited
    int exit_status = 0;
    long changes_seen = 0;  // change notices read before the kill or the end
    std::string err;        // what it wrote to standard error
};

// The job runner started with `args` (mode, source, destination, container), its change
// notices read as they come. With pause_after > 0 the runner stops itself for good right
// after that many changes, so that whatever happens next happens exactly there.
class JobRunner {
public:
    JobRunner(const std::vector<std::string>& args, long pause_after);
    ~JobRunner();  // kills it when it still runs
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    pid_t pid() const { return pid_; }
    // Reads change notices until `count` have come in all, or the runner has ended.
    void wait_for_changes(long count);
    void kill();
    // Waits for the end; unless it was killed, every notice it sent is counted first.
    RunnerEnd wait();

private:
    pid_t pid_ = -1;
    int notices_ = -1;
    int err_ = -1;
    bool killing_ = false;
    bool ended_ = false;
    RunnerEnd end_;
};

// Starts the job runner with `args` and reads its change notices. With kill_after > 0 it
// sends SIGKILL once that many notices have come: when `paused`, the runner stops itself right
// after that change, so the kill lands exactly there; otherwise the runner goes on and the
// kill lands wherever the job has got to. With kill_after == 0 the runner runs to its end.
RunnerEnd run_job_runner(const std::vector<std::string>& args, long kill_after, bool paused);

}  // namespace varnholt::test
