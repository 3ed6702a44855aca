/*
 * Backs a fixture folder with either a temporary directory on the disk, used through the native
 * file system, or a memory file system whose folder is C:\fixture; exactly one of the two pointers
 * is set, and each method branches on it and delegates. enter changes the working directory, and
 * the destructor gives the process its old one back.
 */
#include "fixture_folder.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "memory_file_system.h"
#include "native_links.h"
#include "platform/win_path.h"
#include "temp_dir.h"

namespace varnholt::test {

namespace {

// The folder that tests in memory work in; the working directory lies beside it.
constexpr const char* memory_root = "C:\\fixture";

}  // namespace

const char* where_name(Where where) { return where == Where::disk ? "disk" : "memory"; }

// In memory links always work, so there is never a reason to skip.
std::string why_no_links(Where where) { return where == Where::disk ? why_no_real_links() : std::string(); }

FixtureFolder::FixtureFolder(Where where) {
    if (where == Where::disk) {
        disk_ = std::make_unique<TempDir>();
    } else {
        memory_ = std::make_unique<MemoryFileSystem>();
        memory_->create_dirs(memory_root);
    }
}

FixtureFolder::~FixtureFolder() {
    std::error_code ignored;
    // The destructor body runs before disk_ is destroyed, so the process leaves the temporary
    // folder before it is removed; errors are ignored because a destructor must not throw.
    if (!left_.empty()) std::filesystem::current_path(left_, ignored);
}

FileSystem& FixtureFolder::fs() const {
    if (disk_) return native_file_system();
    return *memory_;
}

std::string FixtureFolder::str(const std::string& below) const {
    if (disk_) return disk_->str(below);
    // An empty `below` gives the folder itself rather than a join with an empty name.
    return below.empty() ? memory_root : winpath::join(memory_root, below);
}

std::string FixtureFolder::generic(const std::string& below) const {
    std::string text = str(below);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

const std::filesystem::path& FixtureFolder::path() const {
    // Tests that need a real std::filesystem path must run on the disk; in memory this throws
    // rather than return a path that does not exist.
    if (!disk_) throw std::logic_error("a folder in memory has no path on the disk");
    return disk_->path();
}

void FixtureFolder::write(const Tree& tree) const {
    if (disk_)
        write_tree(disk_->path(), tree);
    else
        write_tree(*memory_, memory_root, tree);
}

Tree FixtureFolder::read(const std::string& below) const {
    if (disk_) return read_tree(below.empty() ? disk_->path() : disk_->path() / below);
    return read_tree(*memory_, str(below));
}

void FixtureFolder::enter() {
    if (memory_) {
        memory_->set_working_dir(memory_root);
        return;
    }
    // Only the first enter records the directory, so after several enters the destructor still
    // restores the one from before the first.
    if (left_.empty()) left_ = std::filesystem::current_path();
    std::filesystem::current_path(disk_->path());
}

}  // namespace varnholt::test
