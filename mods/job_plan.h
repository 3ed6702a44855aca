#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mods/activation_record.h"
#include "mods/container_list.h"
#include "mods/link_job.h"
#include "mods/step.h"
#include "platform/file_system.h"

namespace varnholt {

// One step of a job's dry run.
struct PlanStep {
    const Container* container;
    std::string path;  // relative to the container, "/" between components; "." for itself
    Step step;
    const Container* owner = nullptr;  // replace_link, unlink: the other container whose link it is
    bool operator==(const PlanStep&) const = default;
};

// What the job over `entries` would do, step by step in the job's order, changing nothing:
// the job itself, run against a picture of the game folders that its own steps change (a
// file that an earlier container of the same job links is a link then). Failures of the disk
// itself are not foreseen. Refused containers have no steps. Each step is handed to `each`
// as it comes, so that a dry run of any size needs no list of its steps.
// With `record`, the job's decisions read what it holds, as the job would, and its changes to it
// are foreseen too.
void plan_job(FileSystem& fs, const ContainerList& all, const std::vector<JobEntry>& entries,
              const std::function<void(const PlanStep&)>& each, const ActivationRecord* record = nullptr);

// The same, collected.
std::vector<PlanStep> plan_job(FileSystem& fs, const ContainerList& all, const std::vector<JobEntry>& entries,
                               const ActivationRecord* record = nullptr);

// Every container of `selected` with the same mode.
std::vector<JobEntry> entries_of(const std::vector<const Container*>& selected, JobMode mode);

}  // namespace varnholt
