#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "mods/container_list.h"
#include "mods/job_message.h"
#include "mods/job_mode.h"
#include "mods/step.h"
#include "platform/file_system.h"

namespace varnholt {

class JobJournal;

// What a running job tells and asks the window. The window carries out each call on its own
// thread and returns when it is done, so calls arrive in order.
class JobHost {
public:
    virtual ~JobHost() = default;
    virtual void log(const std::string& message, LogLevel level) = 0;
    virtual void set_progress_maximum(int maximum) = 0;
    virtual void set_progress_value(int value) = 0;
    // The current source and destination texts of a pair.
    virtual PairTexts read_pair(PairId pair) = 0;
    // Asked before each file: true ends the job there, once the steps of the file before it
    // are done. The window never stops a job; a command line stops on Ctrl-C.
    virtual bool stop_requested() { return false; }
};

// The texts of both pairs, as the host gives them now.
PathTexts read_path_texts(JobHost& host);

// One container of a job, by reference, and what the job does to it.
struct JobRequest {
    ContainerRef container;
    JobMode mode;
};

// The same container resolved; it lives in a ContainerList that outlives the job.
struct JobEntry {
    const Container* container;
    JobMode mode;
};

// Each request with the same mode.
std::vector<JobRequest> requests_of(const std::vector<ContainerRef>& containers, JobMode mode);

// Told of every step the job takes, as it takes it: the dry run's record.
class StepObserver {
public:
    virtual ~StepObserver() = default;
    // `path` is relative to the container, "/" between components, "." for the container
    // itself; `owner` is the container whose link a step replaces or deletes, when one of ours.
    virtual void step(const Container& container, const std::string& path, const Step& step,
                      const Container* owner) = 0;
    // The walk of `container` is done with this game folder and every folder below it (the
    // clean-up of a deactivation still to come).
    virtual void folder_done(const Container& /*container*/, JobMode /*mode*/, const std::string& /*target_folder*/) {}
};

// How a job is run, beyond what it does.
struct JobControl {
    // Held while the steps of one file run, or one folder of the clean-up is removed (and
    // never while the host is called), so that whoever takes it knows no game file is halfway
    // through its steps, and waits for one file or folder at most.
    std::mutex* file_step_lock = nullptr;
    StepObserver* observer = nullptr;
    StepRules rules;
    // What was activated before, read for the job's decisions and written as the job goes;
    // without it the job decides from what it finds on the disk alone.
    JobJournal* journal = nullptr;
};

// What a job came to, for whoever reports it.
struct JobOutcome {
    int planned = 0;          // files counted while planning
    int handled = 0;          // files met
    int done = 0;             // whose steps went through, nothing to do among them
    int skipped = 0;          // left as they are by a rule (a backup already there)
    int failed = 0;           // a step failed, or no step could be made (its folder, its name)
    int refused = 0;          // containers the job did nothing for
    int other_errors = 0;     // error lines beside the files': a game folder the clean-up could not look into
    int unread_folders = 0;   // folders of a container that could not be listed: their files were not met
    bool stopped = false;     // the host asked for a stop
    // Nothing failed and nothing was refused.
    bool clean() const { return failed == 0 && refused == 0 && other_errors == 0; }
    // Everything the job was asked to do is done.
    bool complete() const { return clean() && skipped == 0 && unread_folders == 0 && !stopped; }
};

// Links or unlinks the entries' containers, in this order, into their game folders, file by
// file, reporting to `host`: a start line per container, a line per failure, the progress
// every tenth file over one maximum for the whole job, and "Vorgang abgeschlossen." at the
// end, after one warning with the counts when anything was left undone (a warning with the
// count of files done instead, when the host asked it to stop).
// `all` is every container of both pairs, for naming the owner of a link the job replaces or
// deletes. Never throws: every failure is logged and the job goes on. It does not reset the
// progress or rescan; that is the window's part once this returns.
JobOutcome run_job(FileSystem& fs, JobHost& host, const ContainerList& all, const std::vector<JobEntry>& entries,
                   const JobControl& control = {});

// The window's road: the containers by reference, both pairs' texts read through `host` while
// the job is planned, and used for the rest of the job; every container of both pairs is
// listed only when a link of another one turns up.
JobOutcome run_job(FileSystem& fs, JobHost& host, const std::vector<JobRequest>& requests,
                   const JobControl& control = {});

}  // namespace varnholt
