#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace varnholt {

// The paths one file of a container is handled with.
struct FileTarget {
    std::string name;    // the file name alone, as the log names it
    std::string source;  // the container's file (absolute): the link text
    std::string target;  // where the link goes in the game folder
    std::string backup;  // target + ".orig"
};

// The backup's suffix.
inline constexpr const char* BACKUP_SUFFIX = ".orig";

// The game folder that matches a walked folder of a container: the destination base joined
// with the folder's path relative to the container, normalised, as the job forms it.
std::string target_folder_of(const std::string& container, const std::string& destination,
                             const std::string& walked_folder);

// The paths of one file of a walked folder, as the job forms them.
FileTarget file_target_of(const std::string& walked_folder, const std::string& target_folder,
                          const std::string& name);

// The backup's name in the target's folder: the file's name with the backup's suffix.
std::string backup_name(const FileTarget& file);

// Whether the job handles a file of this name: one holding a separator (possible on POSIX)
// is left out, since its path would name another file.
bool job_handles_name(const std::string& name);

// The files of one container folder that carry the name of another one's backup: "x.lua.orig"
// beside "x.lua". Linked, such a file would take the place of the game's backup of x.lua, so the
// job leaves it out.
class BackupNameClashes {
public:
    explicit BackupNameClashes(const std::vector<std::string>& files);
    // The name this file's would be the backup of, when the folder carries that too; empty if not.
    std::string_view backed_up(const std::string& name) const;

private:
    std::unordered_set<std::string_view> files_;  // only when any name ends in the backup's suffix
};

// A relative path as the command line shows it: "/" between the components.
std::string shown_path(std::string path);

// A file's path relative to the container, as shown: the walked folder's relative path
// ("." for the container itself) joined with the name.
std::string shown_file_path(const std::string& folder_rel, const std::string& name);

}  // namespace varnholt
