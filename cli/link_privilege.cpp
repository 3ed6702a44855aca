/*
 * Wraps a file system so that a symlink creation refused for lack of the right is remembered.
 * LinkPrivilegeWatch, and each folder it opens, pass every call to the inner one. Only around
 * symlink creation do they catch FsError, let note check its code, and rethrow it. note sets
 * refused_ when the code is Windows' ERROR_PRIVILEGE_NOT_HELD in the system category, and
 * ConsoleHost stops a job once the watch reports a refusal.
 */
#include "link_privilege.h"

#include <system_error>

namespace varnholt::cli {

namespace {

// ERROR_PRIVILEGE_NOT_HELD, a Win32 error code.
constexpr int privilege_not_held = 1314;

}  // namespace

// Each folder holds a reference to the watch, so the watch must outlive every folder it hands out.
class LinkPrivilegeWatch::WatchedFolder final : public FolderSteps {
public:
    WatchedFolder(LinkPrivilegeWatch& watch, std::unique_ptr<FolderSteps> inner)
        : watch_(watch), inner_(std::move(inner)) {}

    bool exists(const std::string& name) override { return inner_->exists(name); }
    bool present(const std::string& name) override { return inner_->present(name); }
    bool is_symlink(const std::string& name) override { return inner_->is_symlink(name); }
    std::string read_link(const std::string& name) override { return inner_->read_link(name); }
    void remove_link(const std::string& name) override { inner_->remove_link(name); }
    void remove_file(const std::string& name) override { inner_->remove_file(name); }
    std::optional<FolderId> id() override { return inner_->id(); }
    std::optional<FolderId> subfolder_id(const std::string& name) override { return inner_->subfolder_id(name); }
    std::vector<std::string> link_names() override { return inner_->link_names(); }
    std::optional<std::int64_t> written_at(const std::string& name) override { return inner_->written_at(name); }
    std::optional<std::int64_t> made_at(const std::string& name) override { return inner_->made_at(name); }
    bool holds_a_file() override { return inner_->holds_a_file(); }
    void rename_no_replace(const std::string& from, const std::string& to) override {
        inner_->rename_no_replace(from, to);
    }
    // The error is rethrown unchanged after it is noted, so the caller still sees that file's
    // failure.
    void create_file_symlink(const std::string& name, const std::string& target) override {
        try {
            inner_->create_file_symlink(name, target);
        } catch (const FsError& e) {
            watch_.note(e);
            throw;
        }
    }
    bool create_file_symlink_if_free(const std::string& name, const std::string& target) override {
        try {
            return inner_->create_file_symlink_if_free(name, target);
        } catch (const FsError& e) {
            watch_.note(e);
            throw;
        }
    }

private:
    LinkPrivilegeWatch& watch_;
    std::unique_ptr<FolderSteps> inner_;
};

std::unique_ptr<FolderSteps> LinkPrivilegeWatch::open_folder(const std::string& path) {
    // The folder opened by the inner file system is wrapped, so links made through a folder are
    // watched too.
    return std::make_unique<WatchedFolder>(*this, inner_.open_folder(path));
}

void LinkPrivilegeWatch::note(const FsError& e) {
    // Only a system-category error with that code counts. Any other error leaves refused_ as it
    // was, and nothing here clears it once it is set.
    if (e.code() == std::error_code(privilege_not_held, std::system_category())) refused_ = true;
}

// The watch's own calls for a whole path follow the same rule as the folder's: note the error,
// then rethrow it.
void LinkPrivilegeWatch::create_file_symlink(const std::string& path, const std::string& target) {
    try {
        inner_.create_file_symlink(path, target);
    } catch (const FsError& e) {
        note(e);
        throw;
    }
}

bool LinkPrivilegeWatch::create_file_symlink_if_free(const std::string& path, const std::string& target) {
    try {
        return inner_.create_file_symlink_if_free(path, target);
    } catch (const FsError& e) {
        note(e);
        throw;
    }
}

}  // namespace varnholt::cli
