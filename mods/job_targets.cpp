#include "mods/job_targets.h"

#include "platform/win_path.h"

namespace varnholt {

std::string target_folder_of(const std::string& container, const std::string& destination,
                             const std::string& walked_folder) {
    return winpath::normalise(winpath::join(destination, winpath::relative(walked_folder, container)));
}

namespace {

// `folder` and `name` joined as winpath::join joins them, then `suffix`, in one allocation of
// the final size (a file's paths are formed once per file). Whether a separator goes between
// is join's own answer for the folder's tail, which fits in place: beyond two characters only
// the last one decides.
std::string path_of(std::string_view folder, std::string_view name, std::string_view suffix = {}) {
    const std::string_view tail = folder.size() > 2 ? folder.substr(folder.size() - 1) : folder;
    const std::string separator = winpath::join(tail, "").substr(tail.size());
    std::string out;
    out.reserve(folder.size() + separator.size() + name.size() + suffix.size());
    out.append(folder).append(separator).append(name).append(suffix);
    return out;
}

}  // namespace

FileTarget file_target_of(const std::string& walked_folder, const std::string& target_folder,
                          const std::string& name) {
    return {name, path_of(walked_folder, name), path_of(target_folder, name), path_of(target_folder, name, BACKUP_SUFFIX)};
}

std::string backup_name(const FileTarget& file) {
    const std::string_view suffix = std::string_view(file.backup).substr(file.target.size());
    std::string name;
    name.reserve(file.name.size() + suffix.size());
    name.append(file.name).append(suffix);
    return name;
}

namespace {

bool has_backup_suffix(std::string_view name) {
    const std::string_view suffix = BACKUP_SUFFIX;
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

}  // namespace

BackupNameClashes::BackupNameClashes(const std::vector<std::string>& files) {
    bool any = false;
    for (const std::string& name : files) any = any || has_backup_suffix(name);
    if (!any) return;
    for (const std::string& name : files) files_.insert(name);
}

std::string_view BackupNameClashes::backed_up(const std::string& name) const {
    if (files_.empty() || !has_backup_suffix(name)) return {};
    const std::string_view base = std::string_view(name).substr(0, name.size() - std::string_view(BACKUP_SUFFIX).size());
    return files_.count(base) > 0 ? base : std::string_view();
}

bool job_handles_name(const std::string& name) { return name.find_first_of("\\/") == std::string::npos; }

std::string shown_path(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string shown_file_path(const std::string& folder_rel, const std::string& name) {
    return shown_path(folder_rel == "." ? name : winpath::join(folder_rel, name));
}

}  // namespace varnholt
