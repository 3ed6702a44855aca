#include "link_privilege.h"

#include <system_error>

namespace varnholt::cli {

namespace {

// ERROR_PRIVILEGE_NOT_HELD, a Win32 error code.
constexpr int privilege_not_held = 1314;

}  // namespace

void LinkPrivilegeWatch::note(const FsError& e) {
    if (e.code() == std::error_code(privilege_not_held, std::system_category())) refused_ = true;
}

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
