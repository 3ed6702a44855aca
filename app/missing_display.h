#pragma once

namespace varnholt {

// Until end_watch_for_missing_display(), a toolkit that finds no display server to show the
// window on ends the program with one line on standard error and exit status 3, instead of
// its own advice to reinstall and an abort. Its platform messages are held back meanwhile.
void watch_for_missing_display();
void end_watch_for_missing_display();

}  // namespace varnholt
