#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "forwarding_file_system.h"

namespace varnholt::test {

// Wraps a real file system and makes chosen operations fail, since tests run as root and
// permission bits make nothing fail there. A failing operation throws FsError before it
// touches the disk; a failing test answers false.
class FaultyFileSystem final : public ForwardingFileSystem {
public:
    enum class Op {
        exists, present, is_symlink, is_dir, list_dir, rename_no_replace, remove_link,
        create_file_symlink, create_dirs, remove_empty_dir, read_file, write_file, absolute, read_link,
        remove_file, replace_file, read_regular_file, create_new_file, open_file, create_folder, flush_tree, made_at,
        // A write into a file that create_new_file made (the path is the file's), and its finish.
        write_into_file, finish_file,
    };

    using ForwardingFileSystem::ForwardingFileSystem;

    // Every call of `op` whose (first) path ends with `path_suffix` fails.
    void fail_on(Op op, const std::string& path_suffix) { rules_.push_back({op, path_suffix, 0}); }
    // The n-th call (counting from 1) of `op` fails, whatever its path.
    void fail_nth(Op op, int n) { rules_.push_back({op, {}, n}); }
    // Runs `action` with the (first) path before every call of `op`, on the calling thread:
    // for tests that need to hold an operation back or look around while it happens.
    void before(Op op, std::function<void(const std::string& path)> action) { actions_[op] = std::move(action); }
    // How often `op` was called so far.
    int calls(Op op) const;
    // How many calls failed because of a rule.
    int failures() const {
        const std::lock_guard lock(mutex_);
        return failures_;
    }

    bool exists(const std::string& path) override;
    bool present(const std::string& path) override;
    bool is_symlink(const std::string& path) override;
    bool is_dir(const std::string& path) override;
    std::vector<DirEntry> list_dir(const std::string& path) override;
    // A failing one tells no time.
    std::optional<std::int64_t> made_at(const std::string& path) override;
    void rename_no_replace(const std::string& from, const std::string& to) override;
    void remove_link(const std::string& path) override;
    std::string read_link(const std::string& path) override;
    void remove_file(const std::string& path) override;
    void create_file_symlink(const std::string& path, const std::string& target) override;
    void create_dirs(const std::string& path) override;
    void remove_empty_dir(const std::string& path) override;
    std::string read_file(const std::string& path) override;
    void write_file(const std::string& path, std::string_view bytes) override;
    void replace_file(const std::string& path, std::string_view bytes) override;
    std::string read_regular_file(const std::string& path, std::size_t limit) override;
    std::string absolute(const std::string& path) override;
    std::unique_ptr<FileWriter> create_new_file(const std::string& path) override;
    std::unique_ptr<FileReader> open_file(const std::string& path) override;
    void create_folder(const std::string& path) override;
    void flush_tree(const std::string& path) override;

private:
    class Writer;

    struct Rule {
        Op op;
        std::string path_suffix;
        int nth;
    };

    // Counts the call; true when it is to fail.
    bool should_fail(Op op, const std::string& path);
    void maybe_throw(Op op, const std::string& path);

    std::vector<Rule> rules_;
    mutable std::mutex mutex_;  // the window's worker and its UI thread share one file system
    std::map<Op, int> calls_;
    std::map<Op, std::function<void(const std::string&)>> actions_;
    int failures_ = 0;
};

}  // namespace varnholt::test
