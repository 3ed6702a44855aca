#pragma once

#include <string>
#include <vector>

#include "mods/container_ref.h"
#include "mods/container_sets.h"
#include "mods/job_message.h"
#include "mods/parking.h"

namespace varnholt {

// The window's words for the sets and for the routine around a game update.

// Why a name cannot name a set, as one log line; empty when it can.
std::string set_name_refusal(SetNameProblem problem);

// "„NAME“", a set's name as the log quotes it.
std::string quoted_set(const std::string& name);

// The containers' names, ", " between them.
std::string container_names(const std::vector<ContainerRef>& containers);

// What the game update changed under the parked containers, one line per file (or one line that
// it changed nothing, or that this cannot be told).
JobMessages update_lines(const std::vector<ContainerUpdate>& updates, bool pictured);

// "Sets: A, B", the sets that hold the row's container; empty when none does.
std::string sets_line(const SetCollection& sets, const std::string& row_id);

}  // namespace varnholt
