#pragma once

#include <vector>

#include "mods/activation_record.h"
#include "mods/link_job.h"

namespace varnholt {

// Where a job notes what it does as it goes, so that a kill loses at most the container in
// progress, and what the job's decisions read of what was activated before.
class JobJournal {
public:
    virtual ~JobJournal() = default;
    // The record as it stands now.
    virtual const ActivationRecord& record() const = 0;
    // The same, when it is known rather than guessed from the disk (see RecordFile::guess):
    // only a known record may say that a container with links of its own is not active.
    virtual const ActivationRecord* known_record() const { return &record(); }
    // Before anything changes. A failure (FsError) refuses the whole job.
    virtual void job_started(const std::vector<JobEntry>& entries) = 0;
    // After the last step of an entry's container.
    virtual void container_done(const JobEntry& entry) = 0;
    // After the last entry, when the job was not stopped.
    virtual void job_ended() = 0;
    // Repair put the container back as the record holds it: a job that never ended on it is
    // over for it.
    virtual void container_repaired(const Container&) {}
};

}  // namespace varnholt
