#pragma once

namespace varnholt {

// This process's id.
long current_process_id();

// Whether a process of that id is running now (one of another user counts too). A process that
// ended may have handed its id on, so "running" can be a newer process with the same id.
bool process_running(long id);

}  // namespace varnholt
