#pragma once

#include <memory>
#include <string>

#include "platform/forwarding_file_system.h"

namespace varnholt::cli {

// Watches link creation for the one failure that every further link would meet too: Windows
// refusing symbolic links to a user without the right (no Developer Mode, no elevated prompt).
class LinkPrivilegeWatch final : public ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;

    void create_file_symlink(const std::string& path, const std::string& target) override;
    bool create_file_symlink_if_free(const std::string& path, const std::string& target) override;
    // The inner file system's own folder steps, so that a job makes the calls it makes in the
    // window; link creation through them is watched the same way.
    std::unique_ptr<FolderSteps> open_folder(const std::string& path) override;
    std::vector<std::string> entry_names(const std::string& path) override { return inner_.entry_names(path); }

    bool refused() const { return refused_; }

private:
    class WatchedFolder;
    void note(const FsError& e);
    bool refused_ = false;
};

// The one line that says so.
inline constexpr const char* LINK_PRIVILEGE_MESSAGE =
    "Windows refused to create a symbolic link: links need Developer Mode (Settings, For developers) "
    "or a prompt started with \"Run as administrator\". The job stopped there.";

}  // namespace varnholt::cli
