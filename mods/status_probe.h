#pragma once

#include <string>

#include "platform/file_system.h"

namespace varnholt {

// Whether a container is linked into its destination, judged by one file only: the first
// file (in listing order) of the first folder of a top-down walk that holds any file. True
// exactly when its counterpart below `target_root` is a symbolic link, wherever it points
// (a broken link counts). A container without files, and any failure, give false.
// Touches no widget; safe on any thread.
bool is_mod_active(FileSystem& fs, const std::string& mod_folder, const std::string& target_root);

}  // namespace varnholt
