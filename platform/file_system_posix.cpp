// The file-system backend for POSIX systems. Paths arrive as Windows-style texts; both
// separators become "/" here, in link texts too.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/file_system.h"
#include "platform/listing_shelf.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

// A NUL would end the path early on its way to the kernel, naming another file: such a path
// is refused (and the tests answer false for it).
bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

std::string native(const std::string& path, FsOperation operation) {
    if (has_nul(path))
        throw FsError("Invalid path '" + path.substr(0, path.find('\0')) + "...': it holds a NUL character", operation,
                      path, {});
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// Closes a descriptor when it goes out of scope.
struct Closing {
    int fd;
    ~Closing() { ::close(fd); }
};

// A path as the system names it, for a message: "/" between the components.
std::string shown(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

[[noreturn]] void fail(FsOperation operation, const char* what, const std::string& path, int error) {
    throw FsError(std::string(what) + " '" + shown(path) + "': " + std::strerror(error), operation, path,
                  {error, std::generic_category()});
}

[[noreturn]] void fail_rename(const std::string& from, const std::string& to, int error) {
    throw FsError("Cannot rename '" + shown(from) + "' -> '" + shown(to) + "': " + std::strerror(error),
                  FsOperation::rename, from, {error, std::generic_category()}, to);
}

int rename_noreplace(int folder, const char* from, const char* to) {
#if defined(SYS_renameat2)
    // RENAME_NOREPLACE: the kernel refuses atomically when the new name is taken.
    constexpr unsigned int rename_noreplace_flag = 1U;
    return static_cast<int>(syscall(SYS_renameat2, folder, from, folder, to, rename_noreplace_flag));
#else
    // link() never replaces either; the old name goes only once the new one holds the file.
    if (::linkat(folder, from, folder, to, 0) != 0) return -1;
    return ::unlinkat(folder, from, 0);
#endif
}

std::int64_t nanoseconds(const struct timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// The birth time of the entry `name` in the folder `dir` (or by a path from the working folder)
// where the kernel and the file system keep one (statx), else the last change of the entry.
std::optional<std::int64_t> made_at_in(int dir, const char* name) {
#if defined(STATX_BTIME)
    struct statx sx {};
    if (::statx(dir, name, AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME, &sx) == 0) {
        const struct statx_timestamp& t = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_ctime;
        return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
    }
#endif
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return nanoseconds(st.st_ctim);
}

FolderStamp stamp_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), nanoseconds(st.st_ctim),
            nanoseconds(st.st_mtim)};
}

FolderId id_of(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The text of the link `name` in `folder`, or -1 with errno (EINVAL: no link).
int read_link_at(int folder, const char* name, std::string& text) {
    // Read on the stack first, so that the text takes one allocation of its own size at most.
    char buffer[4096];
    const ssize_t first = ::readlinkat(folder, name, buffer, sizeof buffer);
    if (first < 0) return -1;
    if (static_cast<std::size_t>(first) < sizeof buffer) {
        text.assign(buffer, static_cast<std::size_t>(first));
        return 0;
    }
    text.resize(2 * sizeof buffer);
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name, text.data(), text.size());
        if (length < 0) return -1;
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return 0;
        }
        text.resize(text.size() * 2);  // may have been cut short
    }
}

#if defined(__linux__)
// Calls `each(name, d_type)` for every entry of the folder open at `fd`, "." and ".." left out,
// reading from the descriptor's current position (`name.data()` ends in a NUL); 0, or the errno
// of a failed read. The kernel's
// own records are read straight into one buffer, as readdir() would, without the stream that
// fdopendir() and opendir() set up first (an fstat, flag calls, an allocation).
template <typename Each>
int each_entry(int fd, Each&& each) {
    alignas(8) char buffer[32768];
    for (;;) {
        const long length = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (length < 0) return errno;
        if (length == 0) return 0;
        for (long at = 0; at < length;) {
            // struct linux_dirent64: d_ino, d_off, d_reclen, d_type, d_name
            const char* record = buffer + at;
            unsigned short record_length = 0;
            std::memcpy(&record_length, record + 16, sizeof record_length);
            const auto type = static_cast<unsigned char>(record[18]);
            const std::string_view name(record + 19);
            at += record_length;
            if (name == "." || name == "..") continue;
            each(name, type);
        }
    }
}
#else
template <typename Each>
int each_entry(int fd, Each&& each) {
    const int own = ::dup(fd);
    if (own < 0) return errno;
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
        const int error = errno;
        ::close(own);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (e == nullptr) {
            error = errno;
            break;
        }
        const std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        each(name, static_cast<unsigned char>(e->d_type));
    }
    ::closedir(dir);
    return error;
}
#endif

// Closes a descriptor on every way out of a scope; release() keeps it open.
struct OwnedFd {
    int fd;
    explicit OwnedFd(int descriptor) : fd(descriptor) {}
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

class PosixFileWriter final : public FileWriter {
public:
    PosixFileWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_.fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) fail(FsOperation::write_file, "Cannot write", path_, n < 0 ? errno : EIO);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    void finish() override {
        // A close that fails may have lost what was written (NFS reports a full disk here).
        if (::close(fd_.release()) != 0 && errno != EINTR) fail(FsOperation::write_file, "Cannot write", path_, errno);
    }

private:
    OwnedFd fd_;
    const std::string path_;
};

class PosixFileReader final : public FileReader {
public:
    PosixFileReader(int fd, std::string path, std::uint64_t size) : fd_(fd), path_(std::move(path)), size_(size) {}

    std::size_t read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_.fd, buffer, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) fail(FsOperation::read_file, "Cannot read", path_, errno);
        }
    }

    void seek(std::uint64_t offset) override {
        if (::lseek(fd_.fd, static_cast<off_t>(offset), SEEK_SET) < 0)
            fail(FsOperation::read_file, "Cannot read", path_, errno);
    }

    std::uint64_t size() const override { return size_; }

private:
    OwnedFd fd_;
    const std::string path_;
    const std::uint64_t size_;
};

std::string folder_of(const std::string& path);

class PosixFileSystem final : public FileSystem {
public:
    bool exists(const std::string& path) override {
        struct stat st {};
        return stat_path(path, true, st);
    }

    bool present(const std::string& path) override {
        struct stat st {};
        return stat_path(path, false, st);
    }

    bool is_symlink(const std::string& path) override {
        struct stat st {};
        return stat_path(path, false, st) && S_ISLNK(st.st_mode);
    }

    bool is_dir(const std::string& path) override {
        struct stat st {};
        return stat_path(path, true, st) && S_ISDIR(st.st_mode);
    }

    std::optional<FolderId> folder_id(const std::string& path) override {
        struct stat st {};
        if (!stat_path(path, true, st) || !S_ISDIR(st.st_mode)) return std::nullopt;
        return id_of(st);
    }

    std::optional<std::int64_t> written_at(const std::string& path) override {
        struct stat st {};
        if (!stat_path(path, true, st)) return std::nullopt;
        return nanoseconds(st.st_mtim);
    }

    std::optional<std::uint64_t> size_of(const std::string& path) override {
        struct stat st {};
        if (!stat_path(path, true, st) || !S_ISREG(st.st_mode)) return std::nullopt;
        return static_cast<std::uint64_t>(st.st_size);
    }

    std::optional<std::int64_t> made_at(const std::string& path) override {
        if (has_nul(path)) return std::nullopt;
        return made_at_in(AT_FDCWD, native(path, FsOperation::unknown).c_str());
    }

    std::vector<DirEntry> list_dir(const std::string& path) override {
        const std::string dir_path = native(path, FsOperation::list_folder);
        const int fd = ::open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) fail(FsOperation::list_folder, "Cannot list", path, errno);
        const Closing closing{fd};
        std::vector<DirEntry> entries;
        const int error = each_entry(fd, [&](std::string_view name, unsigned char type) {
            entries.push_back({std::string(name), kind_of(fd, name.data(), type)});
        });
        if (error != 0) fail(FsOperation::list_folder, "Cannot list", path, error);
        return entries;
    }

    std::vector<std::string> entry_names(const std::string& path) override {
        const std::string dir_path = native(path, FsOperation::list_folder);
        const int fd = ::open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) fail(FsOperation::list_folder, "Cannot list", path, errno);
        const Closing closing{fd};
        std::vector<std::string> names;
        const int error = each_entry(fd, [&](std::string_view name, unsigned char) { names.emplace_back(name); });
        if (error != 0) fail(FsOperation::list_folder, "Cannot list", path, error);
        return names;
    }

    void rename_no_replace(const std::string& from, const std::string& to) override {
        const std::string from_path = native(from, FsOperation::rename);
        const std::string to_path = native(to, FsOperation::rename);
        if (rename_noreplace(AT_FDCWD, from_path.c_str(), to_path.c_str()) != 0) fail_rename(from, to, errno);
        touched(from_path);
        touched(to_path);
    }

    void remove_link(const std::string& path) override {
        const std::string p = native(path, FsOperation::remove_link);
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) fail(FsOperation::remove_link, "Cannot delete link", path, errno);
        if (!S_ISLNK(st.st_mode)) fail(FsOperation::remove_link, "Cannot delete link", path, EINVAL);
        if (::unlink(p.c_str()) != 0) fail(FsOperation::remove_link, "Cannot delete link", path, errno);
        touched(p);
    }

    std::string read_link(const std::string& path) override {
        std::string text;
        if (read_link_at(AT_FDCWD, native(path, FsOperation::read_link).c_str(), text) != 0)
            fail(FsOperation::read_link, "Cannot read link", path, errno);
        return text;
    }

    void remove_file(const std::string& path) override {
        const std::string p = native(path, FsOperation::remove_file);
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) fail(FsOperation::remove_file, "Cannot delete", path, errno);
        if (S_ISDIR(st.st_mode)) fail(FsOperation::remove_file, "Cannot delete", path, EISDIR);
        if (S_ISLNK(st.st_mode)) fail(FsOperation::remove_file, "Cannot delete", path, EINVAL);
        if (::unlink(p.c_str()) != 0) fail(FsOperation::remove_file, "Cannot delete", path, errno);
        touched(p);
    }

    void create_file_symlink(const std::string& path, const std::string& target) override {
        const std::string p = native(path, FsOperation::create_link);
        if (::symlink(native(target, FsOperation::create_link).c_str(), p.c_str()) != 0)
            fail(FsOperation::create_link, "Cannot create link", path, errno);
        touched(p);
    }

    // One call where the pair of tests and changes would take two: symlink() itself refuses
    // a taken name, and lstat() tells the kind on which the deletion depends.
    bool create_file_symlink_if_free(const std::string& path, const std::string& target) override {
        const std::string p = native(path, FsOperation::create_link);
        if (::symlink(native(target, FsOperation::create_link).c_str(), p.c_str()) == 0) {
            touched(p);
            return true;
        }
        if (errno == EEXIST) return false;
        fail(FsOperation::create_link, "Cannot create link", path, errno);
    }

    std::unique_ptr<FolderSteps> open_folder(const std::string& path) override;

    void create_dirs(const std::string& path) override {
        const std::string p = native(path, FsOperation::create_folders);
        if (::mkdir(p.c_str(), 0777) == 0) {
            touched(p);
            return;
        }
        int error = errno;
        if (error == EEXIST) {
            if (is_dir(path)) return;
            fail(FsOperation::create_folders, "Cannot create folder", path, ENOTDIR);
        }
        if (error != ENOENT) fail(FsOperation::create_folders, "Cannot create folder", path, error);
        // A parent is missing: create the chain from the top down.
        for (std::size_t i = 1; i < p.size(); ++i) {
            if (p[i] != '/' || p[i - 1] == '/') continue;
            const std::string parent = p.substr(0, i);
            if (::mkdir(parent.c_str(), 0777) == 0)
                touched(parent);
            else if (errno != EEXIST)
                fail(FsOperation::create_folders, "Cannot create folder", path, errno);
        }
        if (::mkdir(p.c_str(), 0777) != 0) {
            error = errno;
            if (error == EEXIST && is_dir(path)) return;
            fail(FsOperation::create_folders, "Cannot create folder", path, error == EEXIST ? ENOTDIR : error);
        }
        touched(p);
    }

    void remove_empty_dir(const std::string& path) override {
        const std::string p = native(path, FsOperation::remove_folder);
        if (::rmdir(p.c_str()) != 0) fail(FsOperation::remove_folder, "Cannot remove folder", path, errno);
        touched(p);
    }

    std::string read_file(const std::string& path) override {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(
            std::fopen(native(path, FsOperation::read_file).c_str(), "rb"), std::fclose);
        if (!f) fail(FsOperation::read_file, "Cannot open", path, errno);
        std::string bytes;
        char buffer[65536];
        for (;;) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
            bytes.append(buffer, n);
            if (n < sizeof buffer) break;
        }
        if (std::ferror(f.get())) fail(FsOperation::read_file, "Cannot read", path, EIO);
        return bytes;
    }

    void write_file(const std::string& path, std::string_view bytes) override {
        std::FILE* f = std::fopen(native(path, FsOperation::write_file).c_str(), "wb");
        if (f == nullptr) fail(FsOperation::write_file, "Cannot open", path, errno);
        const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
        const int write_error = written == bytes.size() ? 0 : errno;
        if (std::fclose(f) != 0 && write_error == 0) fail(FsOperation::write_file, "Cannot write", path, errno);
        if (write_error != 0 || written != bytes.size())
            fail(FsOperation::write_file, "Cannot write", path, write_error ? write_error : EIO);
    }

    void replace_file(const std::string& path, std::string_view bytes) override;
    std::string read_regular_file(const std::string& path, std::size_t limit) override;
    std::unique_ptr<FileWriter> create_new_file(const std::string& path) override {
        // O_EXCL refuses any name that is taken, a link too, without following it.
        const int fd = ::open(native(path, FsOperation::create_file).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) fail(FsOperation::create_file, "Cannot create", path, errno);
        return std::make_unique<PosixFileWriter>(fd, path);
    }

    std::unique_ptr<FileReader> open_file(const std::string& path) override {
        OwnedFd fd(::open(native(path, FsOperation::read_file).c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.fd < 0) fail(FsOperation::read_file, "Cannot open", path, errno);
        struct stat st {};
        if (::fstat(fd.fd, &st) != 0) fail(FsOperation::read_file, "Cannot open", path, errno);
        if (S_ISDIR(st.st_mode)) fail(FsOperation::read_file, "Cannot open", path, EISDIR);
        return std::make_unique<PosixFileReader>(fd.release(), path, static_cast<std::uint64_t>(st.st_size));
    }

    void create_folder(const std::string& path) override {
        // mkdir() never follows a link at the last component: it is taken, EEXIST.
        const std::string p = native(path, FsOperation::create_folder);
        if (::mkdir(p.c_str(), 0777) != 0) fail(FsOperation::create_folder, "Cannot create folder", path, errno);
        touched(p);
    }

    void flush_tree(const std::string& path) override {
        const OwnedFd fd(::open(native(path, FsOperation::flush).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.fd < 0) fail(FsOperation::flush, "Cannot flush", path, errno);
#if defined(__linux__)
        // One call for the whole file system: a flush of each file would wait for the journal
        // once per file, some milliseconds each.
        if (::syncfs(fd.fd) != 0) fail(FsOperation::flush, "Cannot flush", path, errno);
#else
        ::sync();
#endif
    }

    std::string absolute(const std::string& path) override {
        if (winpath::is_absolute(path)) return path;
        std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
        if (!cwd) fail(FsOperation::make_absolute, "Cannot read the working directory for", path, errno);
        return winpath::join(cwd.get(), path);
    }

    // realpath() on the longest part of the path that is there: the kernel follows every link
    // and applies ".." after it, as it does for every call.
    std::string resolved(const std::string& path) override {
        if (has_nul(path)) return winpath::normalise(path);
        const std::string full = native(absolute(path), FsOperation::unknown);
        std::string there = full;
        std::string rest;
        for (;;) {
            std::unique_ptr<char, void (*)(void*)> real(::realpath(there.c_str(), nullptr), std::free);
            if (real) return winpath::normalise(std::string(real.get()) + rest);
            const std::size_t cut = there.find_last_of('/');
            if (cut == std::string::npos || cut == 0) return winpath::normalise(full);
            rest.insert(0, there, cut);
            there.resize(cut);
        }
    }

    void keep_listings(bool on) override { shelf_.keep(on); }

private:
    // After a change by path: a kept listing of the folder it was made in no longer serves.
    void touched(const std::string& native_path) {
        if (!shelf_.keeping()) return;
        struct stat st {};
        if (::stat(folder_of(native_path).c_str(), &st) == 0)
            shelf_.drop(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
    }

    static bool stat_path(const std::string& path, bool follow, struct stat& st) {
        if (has_nul(path)) return false;
        const std::string p = native(path, FsOperation::unknown);
        return (follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st)) == 0;
    }

    // The kind from the listing itself where it tells; a stat only for links and unknowns.
    static EntryKind kind_of(int fd, const char* name, unsigned char type) {
        if (type == DT_DIR) return EntryKind::folder;
        if (type != DT_LNK && type != DT_UNKNOWN) return EntryKind::file;
        struct stat st {};
        if (type == DT_UNKNOWN) {
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::file;
            if (S_ISDIR(st.st_mode)) return EntryKind::folder;
            if (!S_ISLNK(st.st_mode)) return EntryKind::file;
        }
        return ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode) ? EntryKind::folder_link
                                                                               : EntryKind::file;
    }

    ListingShelf shelf_;
};


// The folder steps on names relative to an open descriptor of the folder, so that the kernel
// resolves the folder's path once and not once per call. The tests answer from the folder's
// listing, read once when first needed, where the listing tells exactly what a stat would:
// whether a name is there, and whether it is a link. A link (or an entry of unknown kind)
// still takes a stat where the answer follows links. The listing is kept in step with this
// object's own changes; once a change fails, or the kernel contradicts the listing, it is no
// longer used. Deletions never rest on the listing: each looks at the name itself first.
class PosixFolderSteps final : public FolderSteps {
public:
    // `fd` is an open descriptor of the folder, owned from here; `readable` when it was
    // opened for reading, so that the listing can be read through it.
    // Listings are kept on `shelf` between steps on the same folder while it is asked to keep them.
    PosixFolderSteps(FileSystem& fs, ListingShelf& shelf, std::string folder, int fd, bool readable)
        : fs_(fs),
          shelf_(shelf),
          folder_(std::move(folder)),
          fd_(fd),
          listing_(readable ? Listing::unread : Listing::unusable) {}
    PosixFolderSteps(const PosixFolderSteps&) = delete;
    PosixFolderSteps& operator=(const PosixFolderSteps&) = delete;
    ~PosixFolderSteps() override {
        if (listing_ == Listing::usable && shelf_.keeping()) put_away_listing();
        ::close(fd_);
    }

    std::optional<std::int64_t> written_at(const std::string& name) override {
        if (!plain(name)) return joined().written_at(name);
        struct stat st {};
        if (::fstatat(fd_, name.c_str(), &st, 0) != 0) return std::nullopt;
        return nanoseconds(st.st_mtim);
    }

    std::optional<std::int64_t> made_at(const std::string& name) override {
        if (!plain(name)) return joined().made_at(name);
        return made_at_in(fd_, name.c_str());
    }

    bool exists(const std::string& name) override {
        if (!plain(name)) return joined().exists(name);
        if (const unsigned char* type = listed(name)) {
            if (*type == listed_absent) return false;
            if (*type != DT_LNK && *type != DT_UNKNOWN) return true;
        }
        struct stat st {};
        return ::fstatat(fd_, name.c_str(), &st, 0) == 0;
    }

    bool present(const std::string& name) override {
        if (!plain(name)) return joined().present(name);
        if (const unsigned char* type = listed(name)) return *type != listed_absent;
        struct stat st {};
        return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }

    bool is_symlink(const std::string& name) override {
        if (!plain(name)) return joined().is_symlink(name);
        if (const unsigned char* type = listed(name)) {
            if (*type != DT_UNKNOWN) return *type == DT_LNK;
        }
        return own_kind_is_link(name);
    }

    std::string read_link(const std::string& name) override {
        if (!plain(name)) return joined().read_link(name);
        std::string text;
        if (read_link_at(fd_, name.c_str(), text) != 0) {
            just_read_.clear();
            fail(FsOperation::read_link, "Cannot read link", at(name), errno);
        }
        just_read_ = name;
        return text;
    }

    // A link whose text this object has just read, with nothing in between, is that link:
    // the read was its test. Any other name is looked at first.
    void remove_link(const std::string& name) override {
        if (!plain(name)) return joined().remove_link(name);
        if (name != just_read_) {
            struct stat st {};
            if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                failed_change(FsOperation::remove_link, "Cannot delete link", name, errno);
            if (!S_ISLNK(st.st_mode)) failed_change(FsOperation::remove_link, "Cannot delete link", name, EINVAL);
        }
        unlink_link(name);
    }

    std::optional<FolderId> id() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
        return id_of(st);
    }

    bool holds_a_file() override {
        return listing_ == Listing::usable && std::any_of(entries_.begin(), entries_.end(), [](const auto& entry) {
                   return entry.second != listed_absent && entry.second != DT_DIR && entry.second != DT_UNKNOWN;
               });
    }

    // From the listing, which tells a link by its type; an entry of unknown type takes a stat.
    std::vector<std::string> link_names() override {
        std::vector<std::string> names;
        if (listing_ == Listing::unread) read_listing();
        if (listing_ != Listing::usable) return joined().link_names();
        for (const auto& [name, type] : entries_)
            if (type == DT_LNK || (type == DT_UNKNOWN && own_kind_is_link(name))) names.push_back(name);
        return names;
    }

    std::optional<FolderId> subfolder_id(const std::string& name) override {
        if (!plain(name)) return joined().subfolder_id(name);
        struct stat st {};
        if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
        return id_of(st);
    }

    void remove_file(const std::string& name) override {
        if (!plain(name)) return joined().remove_file(name);
        just_read_.clear();
        struct stat st {};
        if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            failed_change(FsOperation::remove_file, "Cannot delete", name, errno);
        if (S_ISDIR(st.st_mode)) failed_change(FsOperation::remove_file, "Cannot delete", name, EISDIR);
        if (S_ISLNK(st.st_mode)) failed_change(FsOperation::remove_file, "Cannot delete", name, EINVAL);
        if (::unlinkat(fd_, name.c_str(), 0) != 0) failed_change(FsOperation::remove_file, "Cannot delete", name, errno);
        forget(name);
    }

    void rename_no_replace(const std::string& from, const std::string& to) override {
        if (!plain(from) || !plain(to)) return joined().rename_no_replace(from, to);
        just_read_.clear();
        if (rename_noreplace(fd_, from.c_str(), to.c_str()) != 0) {
            const int error = errno;
            listing_ = Listing::unusable;
            fail_rename(at(from), at(to), error);
        }
        changed_ = true;
        if (listing_ != Listing::usable) return;
        unsigned char type = DT_UNKNOWN;
        const auto old = entries_.find(from);
        if (old != entries_.end() && old->second != listed_absent) {
            type = old->second;
            old->second = listed_absent;
        }
        entries_[to] = type;
    }

    void create_file_symlink(const std::string& name, const std::string& target) override {
        if (!plain(name)) return joined().create_file_symlink(name, target);
        just_read_.clear();
        if (::symlinkat(native(target, FsOperation::create_link).c_str(), fd_, name.c_str()) != 0)
            failed_change(FsOperation::create_link, "Cannot create link", name, errno);
        changed_ = true;
        if (listing_ == Listing::usable) entries_[name] = DT_LNK;
    }

    bool create_file_symlink_if_free(const std::string& name, const std::string& target) override {
        if (!plain(name)) return joined().create_file_symlink_if_free(name, target);
        just_read_.clear();
        if (::symlinkat(native(target, FsOperation::create_link).c_str(), fd_, name.c_str()) == 0) {
            searched_ = true;
            changed_ = true;
            if (listing_ == Listing::usable) entries_[name] = DT_LNK;
            return true;
        }
        if (errno != EEXIST) failed_change(FsOperation::create_link, "Cannot create link", name, errno);
        if (listing_ == Listing::usable && *listed(name) == listed_absent) listing_ = Listing::unusable;
        return false;
    }

private:
    enum class Listing { unread, usable, unusable };
    // No d_type has this value: in the listing, a name this object has deleted or renamed.
    static constexpr unsigned char listed_absent = 0xff;

    // A name the kernel takes as one component of this folder: anything else goes the way of
    // a full path, where its separators and NUL are handled.
    static bool plain(const std::string& name) {
        return !name.empty() && name != "." && name != ".." &&
               name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
    }

    std::string at(const std::string& name) const { return winpath::join(folder_, name); }

    FolderSteps& joined() {
        if (!joined_) joined_ = fs_.FileSystem::open_folder(folder_);
        return *joined_;
    }

    [[noreturn]] void failed_change(FsOperation operation, const char* what, const std::string& name, int error) {
        listing_ = Listing::unusable;
        fail(operation, what, at(name), error);
    }

    bool own_kind_is_link(const std::string& name) const {
        struct stat st {};
        return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    }

    void unlink_link(const std::string& name) {
        just_read_.clear();
        if (::unlinkat(fd_, name.c_str(), 0) != 0)
            failed_change(FsOperation::remove_link, "Cannot delete link", name, errno);
        forget(name);
    }

    // Marks a name this object has deleted. Kept as absent rather than erased: a name that
    // comes back (a backup moved into its place) reuses the entry.
    void forget(const std::string& name) {
        changed_ = true;
        if (listing_ != Listing::usable) return;
        const auto it = entries_.find(name);
        if (it != entries_.end()) it->second = listed_absent;
    }

    // The listing's d_type of the name, listed_absent when it is not there; nothing when the
    // listing cannot be used.
    const unsigned char* listed(const std::string& name) {
        if (listing_ == Listing::unread) read_listing();
        if (listing_ != Listing::usable) return nullptr;
        const auto it = entries_.find(name);
        return it == entries_.end() ? &listed_absent : &it->second;
    }

    void read_listing() {
        listing_ = Listing::unusable;
        if (shelf_.keeping()) {
            struct stat own {};
            if (::fstat(fd_, &own) == 0) {
                listed_at_ = stamp_of(own);
                if (std::optional<FolderListing> kept = shelf_.take(*listed_at_)) {
                    entries_ = std::move(*kept);
                    listing_ = Listing::usable;
                    return;
                }
            }
        }
        // A folder that can be read but not searched lists names that no stat reaches. A call
        // on a name that got past the folder's own permission has shown that it can be searched.
        struct stat st {};
        if (!searched_ && ::fstatat(fd_, ".", &st, 0) != 0) return;
        if (each_entry(fd_, [this](std::string_view name, unsigned char type) { entries_.emplace(name, type); }) !=
            0) {
            entries_.clear();
            return;
        }
        listing_ = Listing::usable;
    }

    // The listing, in step with this object's changes (what they took out marked so), for the
    // folder as it stands now. One these steps did not change serves only if nobody else did
    // since it was read: steps on another thread may have changed it meanwhile.
    void put_away_listing() noexcept {
        try {
            struct stat own {};
            if (::fstat(fd_, &own) != 0) return;
            const FolderStamp now = stamp_of(own);
            if (!changed_ && listed_at_ != now) return;
            shelf_.put(now, std::move(entries_));
        } catch (...) {
            // Only a later listing is lost.
        }
    }

    FileSystem& fs_;
    ListingShelf& shelf_;
    const std::string folder_;
    const int fd_;
    Listing listing_;
    bool searched_ = false;  // a call on a name has passed the folder's search permission
    bool changed_ = false;   // these steps have made, removed or renamed an entry
    std::optional<FolderStamp> listed_at_;  // how the folder stood when the listing was read, when kept
    std::string just_read_;  // the name whose link text the last call read
    FolderListing entries_;
    std::unique_ptr<FolderSteps> joined_;  // the full-path form, for names that are no plain component
};

// The file a path names once the links at its last component are followed: the path itself
// when it is no link (or nothing); -1 with errno ELOOP for a chain of links without end.
int follow_last_links(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        std::string text;
        if (read_link_at(AT_FDCWD, path.c_str(), text) != 0) return -1;
        const std::size_t slash = path.rfind('/');
        path = (!text.empty() && text.front() == '/') || slash == std::string::npos ? text : path.substr(0, slash + 1) + text;
    }
    errno = ELOOP;
    return -1;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Opens the temporary file for the one writer that holds its lock, creating it or taking over
// one that a writer which died left behind. A writer that still fills it is waited for, up to a
// few seconds; one that renamed it meanwhile leaves this to open the new one.
int open_temporary(const std::string& temp) {
    for (int tries = 0;; ++tries) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                return fd;
        } else if (errno != EWOULDBLOCK || tries >= 500) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        } else {
            ::usleep(10000);
        }
        ::close(fd);
    }
}

void PosixFileSystem::replace_file(const std::string& path, std::string_view bytes) {
    std::string target = native(path, FsOperation::write_file);
    if (follow_last_links(target) != 0) fail(FsOperation::write_file, "Cannot write", path, errno);
    const std::string temp = target + ".tmp";
    const int fd = open_temporary(temp);
    if (fd < 0) fail(FsOperation::write_file, "Cannot write", path, errno);
    const Closing closing{fd};
    const auto failed = [&](int error) {
        ::unlink(temp.c_str());
        fail(FsOperation::write_file, "Cannot write", path, error);
    };
    // The new file keeps the old one's permissions, and its owner where this process may give
    // it (as root); otherwise it becomes this user's, as any new file would.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchmod(fd, old.st_mode & 07777) != 0) failed(errno);
        const bool other_owner = old.st_uid != ::geteuid() || old.st_gid != ::getegid();
        if (other_owner && ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) failed(errno);
    }
    if (::ftruncate(fd, 0) != 0 || !write_all(fd, bytes) || ::fsync(fd) != 0) failed(errno ? errno : EIO);
    if (::rename(temp.c_str(), target.c_str()) != 0) failed(errno);
    // The rename itself is on the disk only once its folder is.
    const int folder = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

std::string PosixFileSystem::read_regular_file(const std::string& path, std::size_t limit) {
    const std::string p = native(path, FsOperation::read_file);
    const auto refuse = [&](int error) { fail(FsOperation::read_file, "Cannot read", path, error); };
    const auto refuse_kind = [&](const struct stat& st) {
        if (S_ISDIR(st.st_mode)) refuse(EISDIR);
        if (!S_ISREG(st.st_mode)) refuse(EINVAL);
        if (static_cast<std::uint64_t>(st.st_size) > limit) refuse(EFBIG);
    };
    // Looked at before it is opened, so that no device is opened at all; the open one decides.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) refuse(errno);
    refuse_kind(st);
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) refuse(errno);
    const Closing closing{fd};
    if (::fstat(fd, &st) != 0) refuse(errno);
    refuse_kind(st);
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > limit) break;
            bytes.resize(std::min(bytes.size() * 2, limit + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) refuse(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) refuse(EFBIG);
    bytes.resize(got);
    return bytes;
}

std::unique_ptr<FolderSteps> PosixFileSystem::open_folder(const std::string& path) {
    if (!has_nul(path)) {
        const std::string p = native(path, FsOperation::unknown);
        // Reading the listing needs a folder opened for reading; the calls on names do not.
        int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) return std::make_unique<PosixFolderSteps>(*this, shelf_, path, fd, true);
#if defined(O_PATH)
        fd = ::open(p.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) return std::make_unique<PosixFolderSteps>(*this, shelf_, path, fd, false);
#endif
    }
    // Missing or not to be opened: every call goes by its full path, as it would without this.
    return FileSystem::open_folder(path);
}

}  // namespace

FileSystem& native_file_system() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace varnholt
