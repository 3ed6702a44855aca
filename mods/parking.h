#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mods/game_update.h"
#include "mods/link_job.h"
#include "mods/set_file.h"

namespace varnholt {

// Park and unpark as jobs, for both front ends. Whoever runs them holds the game folders of
// both pairs and the folder of the record and the sets file (lock_job_folders), and has read
// both files again since.

// What a park takes out: every container the record holds as active, remembered in activation
// order, and the ones a job left half done, which are not.
struct ParkPlan {
    std::vector<const Container*> parked;
    std::vector<JobEntry> entries;
};
ParkPlan plan_park(const ContainerList& all, const ActivationRecord& record);

struct ParkOutcome {
    JobOutcome job;
    // Why the game files under the parked containers could not be noted after the job; they
    // stay parked without them.
    std::optional<std::string> write_error;
};

// Notes the plan's containers as parked since `now` (so that a kill on the way loses none of
// them), runs the job, then notes the game files under each. A job that did nothing at all
// leaves nothing parked. Throws FsError, before anything changes, when the sets file cannot
// take the note.
ParkOutcome park(FileSystem& fs, JobHost& host, const ContainerList& all, const ParkPlan& plan, SetFile& sets,
                 const JobControl& control, const std::string& now);

// What an unpark puts back: the parked containers that are still there, in their order.
struct UnparkPlan {
    Parking parked;
    std::vector<const Container*> found;
    std::vector<ContainerRef> missing;
    std::vector<JobEntry> entries;
};
UnparkPlan plan_unpark(const ContainerList& all, const Parking& parked);

// What the update changed under each container of the plan, those with changes alone; nothing
// when parking never looked at the game files.
struct ContainerUpdate {
    const Container* container;
    std::vector<UpdatedFile> files;
};
std::vector<ContainerUpdate> updates_under(FileSystem& fs, const ContainerList& all, const UnparkPlan& plan);

struct UnparkOutcome {
    JobOutcome job;
    bool forgotten = false;  // nothing is parked any more
    std::optional<std::string> write_error;  // why that could not be noted
};

// Runs the job and forgets the parking, unless the job was stopped or did nothing at all.
UnparkOutcome unpark(FileSystem& fs, JobHost& host, const ContainerList& all, const UnparkPlan& plan, SetFile& sets,
                     const JobControl& control);

}  // namespace varnholt
