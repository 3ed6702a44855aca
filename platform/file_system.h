#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace varnholt {

// The interface call that failed, for callers that act on the kind of failure rather than
// show it.
enum class FsOperation {
    unknown,  // a failure that names no call (an injected fault, an older caller's error)
    list_folder,
    rename,
    remove_link,
    read_link,
    remove_file,
    create_link,
    create_folders,
    remove_folder,
    read_file,
    write_file,
    make_absolute,
    create_file,
    create_folder,
    flush,
};

// A short fixed name of the operation ("rename", "remove link", ...).
const char* operation_name(FsOperation operation);

// A failed file-system operation. what() names the operation and the path and ends with
// the platform's own description of the failure (strerror on POSIX, FormatMessageW on Windows).
class FsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    FsError(const std::string& what, std::error_code code) : std::runtime_error(what), code_(code) {}
    // `path` is the path text as the caller gave it; `other_path` the second one of a call that
    // takes two (the new name of a rename).
    FsError(const std::string& what, FsOperation operation, std::string path, std::error_code code,
            std::string other_path = {})
        : std::runtime_error(what),
          code_(code),
          operation_(operation),
          path_(std::move(path)),
          other_path_(std::move(other_path)) {}

    // The platform's own error: errno in the generic category, a Win32 error code in the
    // system category. Empty for failures that have none (an invalid path, an injected fault).
    const std::error_code& code() const noexcept { return code_; }
    FsOperation operation() const noexcept { return operation_; }
    // Empty when the error was made without one.
    const std::string& path() const noexcept { return path_; }
    const std::string& other_path() const noexcept { return other_path_; }

private:
    std::error_code code_;
    FsOperation operation_ = FsOperation::unknown;
    std::string path_;
    std::string other_path_;
};

enum class EntryKind {
    file,         // anything that is not a folder: plain files, links to files, broken links
    folder,       // a folder, or a directory junction (entered like a folder)
    folder_link,  // a symbolic link to a folder: counted as a subfolder, never entered
    // An entry whose name no path text can give, so that nothing can be done with it: on
    // Windows a name that is no valid UTF-16 (a lone surrogate). Its `name` shows U+FFFD
    // there and serves messages only. The folder walk leaves it out and reports it.
    unnamable,
};

struct DirEntry {
    std::string name;
    EntryKind kind;
};

// Which folder a path or an open folder is, as the platform tells folders apart (POSIX: the
// device and the inode; Windows: the volume's serial number and the file index): two paths
// that lead to one folder give one id, a folder put in another's place gives another.
struct FolderId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FolderId&) const = default;
};

// The calls the steps of a job make on the files of one folder, by name: each name is one
// component, joined to the folder's path as winpath::join does, and each answer and failure is
// the one the same call of the FileSystem gives for the joined path (the failure names the
// joined path too). Made by FileSystem::open_folder; one object serves one thread. What others
// change in the folder while it is open may show only once a step runs into it; a deletion
// never rests on an earlier answer, and a rename never replaces anything.
class FolderSteps {
public:
    virtual ~FolderSteps() = default;

    virtual bool exists(const std::string& name) = 0;
    virtual bool present(const std::string& name) = 0;
    virtual bool is_symlink(const std::string& name) = 0;
    virtual std::string read_link(const std::string& name) = 0;
    virtual void remove_link(const std::string& name) = 0;
    // As FileSystem::remove_file.
    virtual void remove_file(const std::string& name) = 0;
    // Both names lie in this folder.
    virtual void rename_no_replace(const std::string& from, const std::string& to) = 0;
    virtual void create_file_symlink(const std::string& name, const std::string& target) = 0;
    virtual bool create_file_symlink_if_free(const std::string& name, const std::string& target) = 0;

    // The folder these steps work in, as it was opened; nothing when it was not there. A
    // backend that works by the folder's handle keeps working in that folder whatever is put
    // in its place meanwhile, and answers for it; one that goes by paths answers for what the
    // path leads to now.
    virtual std::optional<FolderId> id() = 0;
    // The folder of this name in this folder, when it is one itself (not a link to one).
    virtual std::optional<FolderId> subfolder_id(const std::string& name) = 0;
    // The names of the symbolic links in the folder (working or broken); none when it cannot
    // be listed.
    virtual std::vector<std::string> link_names() = 0;
    // As FileSystem::written_at and made_at, for an entry of this folder.
    virtual std::optional<std::int64_t> written_at(const std::string& name) = 0;
    virtual std::optional<std::int64_t> made_at(const std::string& name) = 0;
    // True when the steps know, without a call, that the folder holds an entry that is no
    // folder: such a folder does not become empty by removing folders. False when they know
    // of none, or do not know.
    virtual bool holds_a_file() { return false; }
};

// A new file being written from its start, made by FileSystem::create_new_file. Failures throw
// FsError naming the file. One object serves one thread.
class FileWriter {
public:
    // Closes the file; whatever was written stays, finished or not.
    virtual ~FileWriter() = default;
    // Appends the bytes.
    virtual void write(std::string_view bytes) = 0;
    // Closes the file; a failure here (a full disk that only the close reports) means that not
    // every byte is in.
    virtual void finish() = 0;
};

// A file open for reading, made by FileSystem::open_file. Failures throw FsError naming the
// file. One object serves one thread.
class FileReader {
public:
    virtual ~FileReader() = default;
    // Up to `size` bytes from the current place into `buffer`; 0 only at the end.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Moves the current place to `offset` bytes from the start (beyond the end reads nothing).
    virtual void seek(std::uint64_t offset) = 0;
    // The file's size when it was opened.
    virtual std::uint64_t size() const = 0;
};

// Everything Varnholt does to the disk goes through this interface.
//
// Paths are Windows-style UTF-8 texts everywhere ("\" separates, "/" counts as one too);
// only a backend turns them into native paths. The four tests never throw: when a test
// cannot be made (access denied, invalid path) it answers false. Every other operation
// throws FsError on failure and does nothing else on failure.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Something exists at the path, following links: a broken link does not exist.
    virtual bool exists(const std::string& path) = 0;
    // Something is at the path itself, not following links: a broken link is present.
    virtual bool present(const std::string& path) = 0;
    // The path itself is a symbolic link (working or broken); a junction is not.
    virtual bool is_symlink(const std::string& path) = 0;
    // The path is a folder, following links.
    virtual bool is_dir(const std::string& path) = 0;
    // The folder the path leads to, links followed; nothing when it leads to no folder.
    virtual std::optional<FolderId> folder_id(const std::string& path) = 0;
    // Times in nanoseconds since 1970 (UTC), nothing where the system tells none. When what the
    // path leads to was last written, links followed; and when the path itself was made, not
    // following a link (where the system keeps no time of birth, the last change of the entry
    // itself, which for a link is its making).
    virtual std::optional<std::int64_t> written_at(const std::string& path) = 0;
    virtual std::optional<std::int64_t> made_at(const std::string& path) = 0;
    // The time an entry changed now would be given, as written_at and made_at tell times.
    virtual std::int64_t time_now();
    // The size in bytes of the regular file the path leads to, links followed; nothing for
    // anything else (a folder, a device, nothing there) or when the system cannot tell.
    virtual std::optional<std::uint64_t> size_of(const std::string& path) = 0;

    // The entries of a folder in the platform's own listing order, without "." and "..".
    // Fails when the path is no folder or cannot be read; one entry that cannot be named
    // comes as EntryKind::unnamable and leaves the others alone.
    virtual std::vector<DirEntry> list_dir(const std::string& path) = 0;
    // The names of list_dir's entries, for a caller that needs no kinds: telling a link to a
    // folder from a link to a file costs a call per link that this may spare.
    virtual std::vector<std::string> entry_names(const std::string& path);
    // Renames a file, link or folder atomically; fails when anything (a broken link too) is
    // present at `to`.
    virtual void rename_no_replace(const std::string& from, const std::string& to) = 0;
    // Deletes the symbolic link (or junction) at the path itself, never what it points to.
    // Fails when the path is no link.
    virtual void remove_link(const std::string& path) = 0;
    // The text of the symbolic link at the path, as it was stored (a POSIX backend gives "/"
    // where the link was made with "\"). Fails when the path is no symbolic link.
    virtual std::string read_link(const std::string& path) = 0;
    // Deletes the ordinary file at the path; fails for a link, a folder, or nothing there.
    virtual void remove_file(const std::string& path) = 0;
    // Creates a symbolic link to a file at `path` whose link text is `target` (its
    // separators become the platform's). Fails when anything is present at `path`.
    virtual void create_file_symlink(const std::string& path, const std::string& target) = 0;
    // The link step of a job that comes in a pair, for backends that can do it in one call.
    //
    // When nothing is present at `path`, creates the link as create_file_symlink does and
    // answers true; when something is present (a broken link too), touches nothing and
    // answers false. Other failures throw as create_file_symlink does.
    virtual bool create_file_symlink_if_free(const std::string& path, const std::string& target) {
        if (present(path)) return false;
        create_file_symlink(path, target);
        return true;
    }
    // The steps on the files of the folder at `path`, which need not exist. Never throws. The
    // default joins each name to `path` and makes the call of the same name on this object, so
    // that a wrapper sees every call; a backend may instead work relative to the open folder.
    virtual std::unique_ptr<FolderSteps> open_folder(const std::string& path);
    // A hint, counted (each true undone by one false): until it is taken back, a backend that
    // reads folders' listings may keep those of folders whose steps have closed, for steps
    // opened on them again, as long as the folder stands as it stood. For a job whose
    // containers share game folders.
    virtual void keep_listings(bool) {}
    // Creates the folder and its missing parents; an existing folder is no failure.
    virtual void create_dirs(const std::string& path) = 0;
    // Removes a folder that holds no entry; fails otherwise.
    virtual void remove_empty_dir(const std::string& path) = 0;
    // Reads a whole file as bytes.
    virtual std::string read_file(const std::string& path) = 0;
    // Creates the file, or truncates it and rewrites it in place, with exactly these bytes.
    virtual void write_file(const std::string& path, std::string_view bytes) = 0;

    // Whole small files that must never be seen half written: the settings and the records.
    //
    // Gives the file at `path` exactly these bytes, so that whoever reads it, and whatever
    // ends the process or the system meanwhile, finds the old content or the new, never a part:
    // the bytes go to a temporary file beside it ("NAME.tmp"), are flushed to the disk, and that
    // file is renamed over the old one. A link at `path` is followed, so that the file it names
    // is replaced and the link stays. A temporary file left by an earlier writer that died is
    // taken over; one that another writer is still filling is waited for. Fails (as write_file,
    // leaving the old file as it was) when the folder cannot take the temporary file.
    virtual void replace_file(const std::string& path, std::string_view bytes) = 0;
    // Reads the whole file at `path` (links followed) when it is a regular file of at most
    // `limit` bytes. Anything else is refused without blocking: a folder (std::errc::is_a_directory),
    // a FIFO, device or socket (std::errc::invalid_argument), a larger file
    // (std::errc::file_too_large); of a file that grows meanwhile no more than limit + 1 bytes
    // are read. These three failures come with an error code of the generic category.
    virtual std::string read_regular_file(const std::string& path, std::size_t limit) = 0;
    // Creates a new empty file and opens it for writing. Fails when anything is present at the
    // path (a link is never followed, nothing is ever replaced) or its folder is missing.
    virtual std::unique_ptr<FileWriter> create_new_file(const std::string& path) = 0;
    // Opens a file for reading, following links.
    virtual std::unique_ptr<FileReader> open_file(const std::string& path) = 0;
    // Creates one folder. Fails when anything is present at the path (a link is never
    // followed) or its parent is missing.
    virtual void create_folder(const std::string& path) = 0;
    // Puts every file written below the folder so far, and the folders' entries, on the disk,
    // so that a crash of the system after this returns loses none of them. Costs the writing
    // back of what is still in the cache, and may flush more of the disk than the folder.
    virtual void flush_tree(const std::string& path) = 0;
    // The path made absolute against the current working directory (text only: nothing
    // needs to exist, no link is resolved). An absolute path comes back unchanged, except
    // that on Windows a path rooted without a drive ("\Mods\A") takes the working directory's.
    virtual std::string absolute(const std::string& path) = 0;
    // The folder or file the path leads to, as a normalised text: absolute, every link and
    // junction on the way followed, "." and ".." applied as the platform applies them; the
    // part that does not exist yet is appended as it stands. What two paths resolve to
    // tells whether they name the same place, where their texts may not.
    virtual std::string resolved(const std::string& path) = 0;
};

// The backend of the platform the program runs on.
FileSystem& native_file_system();

}  // namespace varnholt
