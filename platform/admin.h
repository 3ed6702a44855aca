#pragma once

namespace varnholt {

// True when this process holds the right to create symbolic links that the tool needs:
// on Windows, administrator rights (shell32's IsUserAnAdmin; false when shell32 or the
// function is missing). On POSIX systems creating links needs no privilege, so always true.
bool is_admin();

// Asks the platform to start this program again with administrator rights, passing on the
// current command-line arguments. Returns at once; the result is not examined. Does nothing
// where no elevation exists (POSIX).
void run_as_admin();

}  // namespace varnholt
