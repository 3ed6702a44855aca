#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnholt {

// An import unpacks into a folder of the source folder named ".varnholt-import-PID-N" (PID
// the importing process's id) and renames it to the container's name once every file is out.
// The scan shows no folder of that form as a container.
inline constexpr std::string_view import_folder_prefix = ".varnholt-import-";

bool is_import_folder_name(std::string_view name);

// A fresh name of that form for this process: each call gives another.
std::string new_import_folder_name();

// Deletes a tree that an import made, bottom up. A link or junction in it is deleted as the
// link it is, never followed, so that nothing outside the tree is touched. Throws FsError.
void remove_import_tree(FileSystem& fs, const std::string& path);

// Deletes the import folders in `source` whose process is gone (an import that was killed),
// and answers their names. Those of running processes, this one's included, stay; one that
// cannot be deleted is left for the next time.
std::vector<std::string> remove_abandoned_imports(FileSystem& fs, const std::string& source);

}  // namespace varnholt
