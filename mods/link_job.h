#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mods/container_ref.h"
#include "mods/job_message.h"
#include "platform/file_system.h"

namespace varnholt {

enum class JobMode { link, unlink };

// "link" or "unlink".
const char* mode_name(JobMode mode);

// The texts of one path pair as the window shows them when the job reads them.
struct PairTexts {
    std::string source;
    std::string destination;
};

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

// One container of a job as planning resolves it.
struct JobTask {
    std::string name;                   // the container's folder name
    std::string container;              // absolute, as the link texts name it
    std::string destination;            // the destination base as typed or chosen
    std::optional<JobMessage> refusal;  // why the job does nothing for it
};

// What the job makes of a container, with the texts `host` gives for its pair.
JobTask resolve_task(FileSystem& fs, JobHost& host, const ContainerRef& container);

// Links or unlinks the given containers, in this order, into their game folders, file by
// file, reporting to `host`: a start line per container, a line per failure, the progress every
// tenth file, and "Vorgang abgeschlossen." at the end (a warning with the count of files done
// instead, when the host asked it to stop). Never throws: every failure is logged and the job
// goes on. It does not reset the progress or rescan; that is the window's part once this returns.
//
// `file_step_lock`, when given, is held while the steps of one file run, or one folder of the
// clean-up is removed (and never while the host is called), so that whoever takes it knows no
// game file is halfway through its steps, and waits for one file or folder at most.
void run_job(FileSystem& fs, JobHost& host, const std::vector<ContainerRef>& containers, JobMode mode,
             std::mutex* file_step_lock = nullptr);

}  // namespace varnholt
