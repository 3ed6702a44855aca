#pragma once

#include <string>

#include "mods/file_steps.h"

namespace varnholt {

// The game folder that matches a walked folder of a container: the destination base joined
// with the folder's path relative to the container, normalised, as the job forms it.
std::string target_folder_of(const std::string& container, const std::string& destination,
                             const std::string& walked_folder);

// The paths of one file of a walked folder, as the job forms them.
FileTarget file_target_of(const std::string& walked_folder, const std::string& target_folder,
                          const std::string& name);

// Whether the job handles a file of this name: one holding a separator (possible on POSIX)
// is left out, since its path would name another file.
bool job_handles_name(const std::string& name);

// A relative path as the command line shows it: "/" between the components.
std::string shown_path(std::string path);

}  // namespace varnholt
