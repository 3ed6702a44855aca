/*
 * Supplies the parts of the file-system interface that need no backend: fixed operation names, the
 * clock reading, the name-only listing and the default per-folder steps. open_folder hands out a
 * JoinedFolderSteps that holds the file system by reference and the folder's path by value. Each
 * named step becomes the same call on the joined full path, so every call passes through the
 * FileSystem object and any wrapper around it. The steps object must not outlive the FileSystem it
 * was opened on, and nothing here caches answers between calls.
 */
#include "platform/file_system.h"

#include <chrono>

#include "platform/win_path.h"

namespace varnholt {

const char* operation_name(FsOperation operation) {
    switch (operation) {
        case FsOperation::unknown: return "unknown";
        case FsOperation::list_folder: return "list folder";
        case FsOperation::rename: return "rename";
        case FsOperation::remove_link: return "remove link";
        case FsOperation::read_link: return "read link";
        case FsOperation::remove_file: return "remove file";
        case FsOperation::create_link: return "create link";
        case FsOperation::create_folders: return "create folders";
        case FsOperation::remove_folder: return "remove folder";
        case FsOperation::read_file: return "read file";
        case FsOperation::write_file: return "write file";
        case FsOperation::make_absolute: return "make absolute";
        case FsOperation::create_file: return "create file";
        case FsOperation::create_folder: return "create folder";
        case FsOperation::flush: return "flush";
    }
    // A value outside the enumerators, made by a cast, falls out of the switch and gets the same
    // name as unknown.
    return "unknown";
}

namespace {

// The folder steps as calls on full paths of the file system that made them.
class JoinedFolderSteps final : public FolderSteps {
public:
    JoinedFolderSteps(FileSystem& fs, std::string folder) : fs_(fs), folder_(std::move(folder)) {}

    bool exists(const std::string& name) override { return fs_.exists(at(name)); }
    bool present(const std::string& name) override { return fs_.present(at(name)); }
    bool is_symlink(const std::string& name) override { return fs_.is_symlink(at(name)); }
    std::string read_link(const std::string& name) override { return fs_.read_link(at(name)); }
    void remove_link(const std::string& name) override { fs_.remove_link(at(name)); }
    void remove_file(const std::string& name) override { fs_.remove_file(at(name)); }
    void rename_no_replace(const std::string& from, const std::string& to) override {
        fs_.rename_no_replace(at(from), at(to));
    }
    void create_file_symlink(const std::string& name, const std::string& target) override {
        fs_.create_file_symlink(at(name), target);
    }
    bool create_file_symlink_if_free(const std::string& name, const std::string& target) override {
        return fs_.create_file_symlink_if_free(at(name), target);
    }
    // Asked again from the path on each call, so it answers for whatever the path leads to now,
    // not for the folder as it was when opened.
    std::optional<FolderId> id() override { return fs_.folder_id(folder_); }
    std::vector<std::string> link_names() override {
        std::vector<std::string> names;
        // Folders are skipped without a call, and every other entry costs one is_symlink call on
        // its joined path. A folder_link entry is not skipped, so links to folders are named too.
        // A failed listing yields an empty list instead of throwing.
        try {
            for (DirEntry& e : fs_.list_dir(folder_))
                if (e.kind != EntryKind::folder && fs_.is_symlink(at(e.name))) names.push_back(std::move(e.name));
        } catch (const FsError&) {
            // nothing to name
        }
        return names;
    }
    std::optional<std::int64_t> written_at(const std::string& name) override { return fs_.written_at(at(name)); }
    std::optional<std::int64_t> made_at(const std::string& name) override { return fs_.made_at(at(name)); }
    std::optional<FolderId> subfolder_id(const std::string& name) override {
        const std::string path = at(name);
        // The link test comes first because folder_id follows links: without it, a link to a
        // folder would give that folder's id.
        return fs_.is_symlink(path) ? std::nullopt : fs_.folder_id(path);
    }

private:
    // Joined as winpath::join does, so a failure names the full path that the FileSystem call saw.
    std::string at(const std::string& name) const { return winpath::join(folder_, name); }

    FileSystem& fs_;
    const std::string folder_;
};

}  // namespace

std::int64_t FileSystem::time_now() {
    // Nanoseconds since 1970 by the system clock, the scale that written_at and made_at use.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::vector<std::string> FileSystem::entry_names(const std::string& path) {
    std::vector<std::string> names;
    // Built on list_dir, so this default still pays for each entry's kind; only an override can
    // spare that cost.
    for (DirEntry& e : list_dir(path)) names.push_back(std::move(e.name));
    return names;
}

std::unique_ptr<FolderSteps> FileSystem::open_folder(const std::string& path) {
    // Touches nothing on the disk, which is why it cannot throw; a missing folder shows only in
    // the answers of later steps.
    return std::make_unique<JoinedFolderSteps>(*this, path);
}

}  // namespace varnholt
