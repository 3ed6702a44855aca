/*
 * Walks every entry below `root` without following links and turns each into one line: the
 * relative name with mode, size and modification time to the nanosecond, or the link text for a
 * link. An entry that lstat cannot reach, as when it went between listing and the call, is stamped
 * "gone". Sorting makes the stamp independent of the walk's order.
 */
#include "tree_stamp.h"

#include <sys/stat.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace varnholt::test {

std::vector<std::string> tree_stamp(const fs::path& root) {
    std::vector<std::string> stamp;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) {
            stamp.push_back(name + " gone");
        } else if (S_ISLNK(st.st_mode)) {
            stamp.push_back(name + " -> " + fs::read_symlink(it->path()).string());
        } else {
            stamp.push_back(name + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
        }
    }
    std::sort(stamp.begin(), stamp.end());
    return stamp;
}

}  // namespace varnholt::test
