#pragma once

#include "platform/file_system.h"
#include "platform/system_places.h"

namespace varnholt::cli {

// Prints the game's folders found on this machine, each with how it was found; exit status 1
// when none was found.
int detect_command(FileSystem& fs, SystemPlaces& places, bool json);

}  // namespace varnholt::cli
