#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace varnholt::test {

// A file system held in memory: folders, files with their bytes and symbolic links with their
// texts, so that the job's cases run where the disk has no real links (Wine, Windows without
// the right to make them). It answers as the POSIX backend does, with these rules of its own:
//
// - Paths are Windows-style texts. A path is absolute when it names a root: "C:\", "\" or
//   "\\server\share"; every root is there as an empty folder until something is put in it.
//   Other paths count from the working directory, "C:\work" unless set_working_dir changes
//   it (it need not exist); a path rooted without a drive ("\x") takes the working
//   directory's drive, as on Windows.
// - "." and ".." are resolved in the text before anything is looked up, as Windows does.
// - Names compare byte for byte: "a" and "A" are two entries.
// - A link keeps its text as given. Followed, an absolute text counts as such, a relative one
//   from the link's folder; at most 40 links are followed for one path. A link that leads to a
//   folder is a link to a folder, whichever call made it.
// - list_dir gives the entries sorted by name, byte by byte.
// - The folder steps go by path (the default), so a folder that is put in another's place is
//   the one they work in from then on.
// - Failures throw FsError with an error code of the generic category, the errno that a
//   POSIX system gives for them. A path holding a NUL is refused as invalid.
// - A file being written (create_new_file) grows with each write; one being read (open_file)
//   is read as it was when it was opened.
//
// Every call holds one lock, so that a worker and a UI thread can share the file system.
class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem();
    ~MemoryFileSystem() override;

    bool exists(const std::string& path) override;
    bool present(const std::string& path) override;
    bool is_symlink(const std::string& path) override;
    bool is_dir(const std::string& path) override;
    std::optional<FolderId> folder_id(const std::string& path) override;
    std::optional<std::int64_t> written_at(const std::string& path) override;
    std::optional<std::int64_t> made_at(const std::string& path) override;
    std::int64_t time_now() override;
    std::optional<std::uint64_t> size_of(const std::string& path) override;
    std::vector<DirEntry> list_dir(const std::string& path) override;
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
    std::string resolved(const std::string& path) override;
    std::unique_ptr<FileWriter> create_new_file(const std::string& path) override;
    std::unique_ptr<FileReader> open_file(const std::string& path) override;
    void create_folder(const std::string& path) override;
    // Nothing to put on a disk: checks that the folder is there.
    void flush_tree(const std::string& path) override;

    // Makes an absolute path the working directory, as a process changes its own.
    void set_working_dir(const std::string& path);

    struct Node;

private:
    // Where a path leads: the folder that holds (or would hold) its last component, the name
    // there, and what stands at it. The root itself comes with no folder.
    struct Place {
        Node* folder = nullptr;
        std::string name;
        Node* node = nullptr;
        std::string text;  // the path as resolved, for following links from it
    };
    struct Parts {
        std::string root;
        std::vector<std::string> names;
    };

    Parts split(const std::string& path, const char* operation) const;
    Place find(const std::string& path, bool follow_last, const char* operation);
    Place walk(Parts parts, bool follow_last, int& links_followed, const std::string& path, const char* operation);
    EntryKind kind_of(const Place& folder, const std::string& name, const Node& node);
    void append(const std::string& path, std::string_view bytes);

    class Writer;

    std::mutex mutex_;
    std::string working_dir_ = "C:\\work";
    std::map<std::string, std::unique_ptr<Node>> roots_;
};

}  // namespace varnholt::test
