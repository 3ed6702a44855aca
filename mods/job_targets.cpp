#include "mods/job_targets.h"

#include "platform/win_path.h"

namespace varnholt {

std::string target_folder_of(const std::string& container, const std::string& destination,
                             const std::string& walked_folder) {
    return winpath::normalise(winpath::join(destination, winpath::relative(walked_folder, container)));
}

FileTarget file_target_of(const std::string& walked_folder, const std::string& target_folder,
                          const std::string& name) {
    FileTarget file{name, winpath::join(walked_folder, name), winpath::join(target_folder, name), {}};
    file.backup = file.target + ".orig";
    return file;
}

bool job_handles_name(const std::string& name) { return name.find_first_of("\\/") == std::string::npos; }

std::string shown_path(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace varnholt
