#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/container_ref.h"
#include "mods/job_message.h"
#include "mods/link_job.h"
#include "platform/file_system.h"

namespace varnholt {

// One container of either pair, resolved as a job resolves it.
struct Container {
    PairId pair;
    std::string name;                   // the container's folder name
    std::string path;                   // absolute, as the job's link texts name it
    std::string destination;            // the pair's destination base as typed
    bool shown_active = false;          // the window's status from the same probe
    std::optional<JobMessage> refusal;  // why a job would do nothing for it

    ContainerRef ref() const { return {pair, name}; }
    // The pair's label: "SavedGames" or "DCS Root".
    std::string_view category() const { return path_pair(pair).category; }
    // "SavedGames/NAME", as the command line names it.
    std::string reference() const;
};

using ContainerList = std::vector<Container>;

// Every container of both pairs in the window's order, "SavedGames" first, each sorted by
// name, with the texts `host` gives for each pair.
ContainerList list_containers(FileSystem& fs, JobHost& host);

// Of a container's list, the one `ref` names; nullptr when there is none.
const Container* find_container(const ContainerList& all, const ContainerRef& ref);

}  // namespace varnholt
