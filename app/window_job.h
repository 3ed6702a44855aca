#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "mods/job_lock.h"
#include "window_job_host.h"

namespace varnholt {

class Varnholt;

// Runs the window's jobs, one at a time, each on a worker thread of its own that does not keep
// the process alive, and ends each one the same way: the progress bar back at 0,
// `is_running` cleared, and the rescan 200 ms later.
//
// Two states tell that a job runs, and they differ on purpose. `is_running`, the window's
// atomic flag, is set by the worker as its first act and cleared just before it schedules the
// rescan; refresh_all does nothing while it is set. `active`, this object's own, is set on the
// UI thread at the start and cleared there in the same call that schedules the rescan, so that
// a second start is refused from the click on, before the worker has set the flag. Only the
// UI thread touches `active`, so `is_running` stays the one busy state that both threads share.
class WindowJob {
public:
    WindowJob(Varnholt& window, std::atomic<bool>& is_running);

    // Starts `work` on a new worker thread and returns at once, holding `folders` until the job
    // has ended; while a job runs, it logs a warning instead and starts nothing.
    void start(JobLock folders, std::function<void()> work);
    // True from a start until its worker has scheduled the rescan.
    bool active() const { return active_; }

    // What a job's work reports through, and the lock it holds for one file's steps.
    JobHost& host() { return host_; }
    std::mutex& file_step_lock() { return file_step_lock_; }

    // Waits until the running job is between two files (calling `waiting` first, when it is
    // not there yet) and keeps it there while the lock is held.
    std::unique_lock<std::mutex> hold_between_files(const std::function<void()>& waiting);

private:
    void end();

    Varnholt& window_;
    std::atomic<bool>& is_running_;
    WindowJobHost host_;
    std::mutex file_step_lock_;
    JobLock folders_;  // the running job's game folders and record; set and let go while active_ guards it
    bool active_ = false;
};

}  // namespace varnholt
