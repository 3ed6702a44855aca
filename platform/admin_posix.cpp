/*
 * POSIX side of the admin calls: rights always held, no relaunch.
 */
#include "platform/admin.h"

namespace varnholt {

bool is_admin() { return true; }

void run_as_admin() {}

}  // namespace varnholt
