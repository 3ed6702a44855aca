/*
 * Implements the fault-injecting wrapper: each override first asks should_fail with its operation
 * and its (first) path, then either fails or forwards to the wrapped file system. The bool queries
 * answer false and made_at no time on a failure; every other operation throws FsError before the
 * inner call. Writers from create_new_file are wrapped as well, so each write and the finish can
 * fail, counted as operations of their own under the file's path.
 */
#include "faulty_file_system.h"

namespace varnholt::test {

// Holds the wrapper by reference, so a writer must not outlive the FaultyFileSystem that made it.
class FaultyFileSystem::Writer final : public FileWriter {
public:
    Writer(FaultyFileSystem& fs, std::string path, std::unique_ptr<FileWriter> inner)
        : fs_(fs), path_(std::move(path)), inner_(std::move(inner)) {}
    void write(std::string_view bytes) override {
        fs_.maybe_throw(Op::write_into_file, path_);
        inner_->write(bytes);
    }
    void finish() override {
        fs_.maybe_throw(Op::finish_file, path_);
        inner_->finish();
    }

private:
    FaultyFileSystem& fs_;
    const std::string path_;
    std::unique_ptr<FileWriter> inner_;
};

// An operation never called has no entry in the map and counts 0.
int FaultyFileSystem::calls(Op op) const {
    const std::lock_guard lock(mutex_);
    const auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
}

// The before-action runs before the lock is taken, so an action may block or call this file system
// without waiting on mutex_. The count is raised on every call, hit or not, so fail_nth counts all
// calls of the operation. Rules are tried in the order they were added and the first hit wins;
// example: after fail_nth(Op::read_file, 2), the second read_file fails, whatever its path.
bool FaultyFileSystem::should_fail(Op op, const std::string& path) {
    if (const auto action = actions_.find(op); action != actions_.end()) action->second(path);
    const std::lock_guard lock(mutex_);
    const int n = ++calls_[op];
    for (const Rule& rule : rules_) {
        if (rule.op != op) continue;
        // A rule with nth above 0 matches by count only; otherwise by path suffix, where an empty
        // suffix matches every path. Example: the suffix "x.lua" hits "C:\\a\\x.lua" and also
        // "C:\\a\\bx.lua", and a path shorter than the suffix never hits.
        const bool hit = rule.nth > 0 ? rule.nth == n
                                      : path.size() >= rule.path_suffix.size() &&
                                            path.compare(path.size() - rule.path_suffix.size(),
                                                         rule.path_suffix.size(), rule.path_suffix) == 0;
        if (hit) {
            // Counted under the lock, so failures() agrees with the calls that really failed when
            // several threads share the wrapper.
            ++failures_;
            return true;
        }
    }
    return false;
}

void FaultyFileSystem::maybe_throw(Op op, const std::string& path) {
    // The message reads like a real input/output error, so code under test handles it as it would
    // a disk failure.
    if (should_fail(op, path)) throw FsError("Injected failure at '" + path + "': Input/output error");
}

bool FaultyFileSystem::exists(const std::string& path) {
    // && stops at a failure, so a failing check never reaches the inner file system.
    return !should_fail(Op::exists, path) && inner_.exists(path);
}
bool FaultyFileSystem::present(const std::string& path) {
    return !should_fail(Op::present, path) && inner_.present(path);
}
bool FaultyFileSystem::is_symlink(const std::string& path) {
    return !should_fail(Op::is_symlink, path) && inner_.is_symlink(path);
}
bool FaultyFileSystem::is_dir(const std::string& path) {
    return !should_fail(Op::is_dir, path) && inner_.is_dir(path);
}
std::optional<std::int64_t> FaultyFileSystem::made_at(const std::string& path) {
    if (should_fail(Op::made_at, path)) return std::nullopt;
    return inner_.made_at(path);
}
std::vector<DirEntry> FaultyFileSystem::list_dir(const std::string& path) {
    maybe_throw(Op::list_dir, path);
    return inner_.list_dir(path);
}
void FaultyFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
    // The rule is matched against the source path only, never against `to`.
    maybe_throw(Op::rename_no_replace, from);
    inner_.rename_no_replace(from, to);
}
void FaultyFileSystem::remove_link(const std::string& path) {
    maybe_throw(Op::remove_link, path);
    inner_.remove_link(path);
}
std::string FaultyFileSystem::read_link(const std::string& path) {
    maybe_throw(Op::read_link, path);
    return inner_.read_link(path);
}
void FaultyFileSystem::remove_file(const std::string& path) {
    maybe_throw(Op::remove_file, path);
    inner_.remove_file(path);
}
void FaultyFileSystem::create_file_symlink(const std::string& path, const std::string& target) {
    maybe_throw(Op::create_file_symlink, path);
    inner_.create_file_symlink(path, target);
}
void FaultyFileSystem::create_dirs(const std::string& path) {
    maybe_throw(Op::create_dirs, path);
    inner_.create_dirs(path);
}
void FaultyFileSystem::remove_empty_dir(const std::string& path) {
    maybe_throw(Op::remove_empty_dir, path);
    inner_.remove_empty_dir(path);
}
std::string FaultyFileSystem::read_file(const std::string& path) {
    maybe_throw(Op::read_file, path);
    return inner_.read_file(path);
}
void FaultyFileSystem::write_file(const std::string& path, std::string_view bytes) {
    maybe_throw(Op::write_file, path);
    inner_.write_file(path, bytes);
}
void FaultyFileSystem::replace_file(const std::string& path, std::string_view bytes) {
    maybe_throw(Op::replace_file, path);
    inner_.replace_file(path, bytes);
}
std::string FaultyFileSystem::read_regular_file(const std::string& path, std::size_t limit) {
    maybe_throw(Op::read_regular_file, path);
    return inner_.read_regular_file(path, limit);
}
std::string FaultyFileSystem::absolute(const std::string& path) {
    maybe_throw(Op::absolute, path);
    return inner_.absolute(path);
}

std::unique_ptr<FileWriter> FaultyFileSystem::create_new_file(const std::string& path) {
    maybe_throw(Op::create_new_file, path);
    // The inner file is created only after the check passes; the inner writer is then wrapped with
    // the same path, which its write and finish rules match against.
    return std::make_unique<Writer>(*this, path, inner_.create_new_file(path));
}
std::unique_ptr<FileReader> FaultyFileSystem::open_file(const std::string& path) {
    maybe_throw(Op::open_file, path);
    return inner_.open_file(path);
}
void FaultyFileSystem::create_folder(const std::string& path) {
    maybe_throw(Op::create_folder, path);
    inner_.create_folder(path);
}
void FaultyFileSystem::flush_tree(const std::string& path) {
    maybe_throw(Op::flush_tree, path);
    inner_.flush_tree(path);
}

}  // namespace varnholt::test
