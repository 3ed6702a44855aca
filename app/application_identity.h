#pragma once

namespace varnholt {

// Gives the application its icon (title bar and task bar) and ties its windows to the
// installed desktop entry varnholt.desktop, whose name and icon the desktop then shows.
void set_application_identity();

}  // namespace varnholt
