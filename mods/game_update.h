#pragma once

#include <string>
#include <vector>

#include "mods/activation_record.h"
#include "mods/container_index.h"
#include "mods/container_sets.h"
#include "mods/link_job.h"
#include "platform/file_system.h"

namespace varnholt {

// The routine around a game update: park (every active container out, remembered with the
// game files under it), the update, unpark (them back in their order, and what the update
// changed named).

// The containers of `all` that the record holds as active, in activation order.
std::vector<const Container*> active_containers(const ContainerList& all, const ActivationRecord& record);

// The containers of `all` that may have links in the game folders and that the record does not
// hold as active: left half done by a job that never ended. A job that takes every container out
// takes these out too.
std::vector<const Container*> half_done_containers(const ContainerList& all, const ActivationRecord& record);

// The containers `refs` name, in their order, and those of them that `all` does not have.
struct FoundContainers {
    std::vector<const Container*> found;
    std::vector<ContainerRef> missing;
};
FoundContainers find_containers(const ContainerList& all, const std::vector<ContainerRef>& refs);

// The job that leaves exactly `wanted` active: the containers in `out` that are not wanted
// taken out, in the order given, then every wanted one activated in its order (an active one
// again, so that the stack follows that order).
std::vector<JobEntry> switch_entries(const std::vector<const Container*>& out, const std::vector<const Container*>& wanted);

// The job that leaves exactly `wanted` active, taking out whatever the record holds as active
// or half done: a set's switch, and with nothing wanted, a park.
std::vector<JobEntry> switch_to(const ContainerList& all, const ActivationRecord& record,
                                const std::vector<const Container*>& wanted);

// The game's own files at the container's targets: an ordinary file at a target, or the backup
// behind a link there. Changes nothing.
std::vector<GameFileStamp> game_files_under(FileSystem& fs, ContainerIndex& owners, const Container& c);

// What a game update did at the targets of a parked container: compared with the game files
// found there when it was parked, in the order of the paths.
struct UpdatedFile {
    enum class Change { added, replaced, removed };
    std::string path;  // relative to the container, "/" between components
    Change change;
    bool operator==(const UpdatedFile&) const = default;
};
std::vector<UpdatedFile> update_changes(const std::vector<GameFileStamp>& parked, const std::vector<GameFileStamp>& now);

}  // namespace varnholt
