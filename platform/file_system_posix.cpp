// The file-system backend for POSIX systems. Paths arrive as Windows-style texts; both
// separators become "/" here, in link texts too.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/file_system.h"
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

[[noreturn]] void fail(FsOperation operation, const char* what, const std::string& path, int error) {
    throw FsError(std::string(what) + " '" + path + "': " + std::strerror(error), operation, path,
                  {error, std::generic_category()});
}

[[noreturn]] void fail_rename(const std::string& from, const std::string& to, int error) {
    throw FsError("Cannot rename '" + from + "' -> '" + to + "': " + std::strerror(error), FsOperation::rename, from,
                  {error, std::generic_category()}, to);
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

// The text of the link `name` in `folder`, or -1 with errno (EINVAL: no link).
int read_link_at(int folder, const char* name, std::string& text) {
    text.resize(256);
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

    std::vector<DirEntry> list_dir(const std::string& path) override {
        const std::string dir_path = native(path, FsOperation::list_folder);
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(dir_path.c_str()), ::closedir);
        if (!dir) fail(FsOperation::list_folder, "Cannot list", path, errno);
        std::vector<DirEntry> entries;
        for (;;) {
            errno = 0;
            const dirent* e = ::readdir(dir.get());
            if (e == nullptr) {
                if (errno != 0) fail(FsOperation::list_folder, "Cannot list", path, errno);
                break;
            }
            const std::string_view name(e->d_name);
            if (name == "." || name == "..") continue;
            entries.push_back({std::string(name), kind_of(dir.get(), e)});
        }
        return entries;
    }

    void rename_no_replace(const std::string& from, const std::string& to) override {
        if (rename_noreplace(AT_FDCWD, native(from, FsOperation::rename).c_str(), native(to, FsOperation::rename).c_str()) != 0)
            fail_rename(from, to, errno);
    }

    void remove_link(const std::string& path) override {
        const std::string p = native(path, FsOperation::remove_link);
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) fail(FsOperation::remove_link, "Cannot delete link", path, errno);
        if (!S_ISLNK(st.st_mode)) fail(FsOperation::remove_link, "Cannot delete link", path, EINVAL);
        if (::unlink(p.c_str()) != 0) fail(FsOperation::remove_link, "Cannot delete link", path, errno);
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
    }

    void create_file_symlink(const std::string& path, const std::string& target) override {
        if (::symlink(native(target, FsOperation::create_link).c_str(), native(path, FsOperation::create_link).c_str()) != 0)
            fail(FsOperation::create_link, "Cannot create link", path, errno);
    }

    // One call where the pair of tests and changes would take two: symlink() itself refuses
    // a taken name, and lstat() tells the kind on which the deletion depends.
    bool create_file_symlink_if_free(const std::string& path, const std::string& target) override {
        if (::symlink(native(target, FsOperation::create_link).c_str(), native(path, FsOperation::create_link).c_str()) == 0)
            return true;
        if (errno == EEXIST) return false;
        fail(FsOperation::create_link, "Cannot create link", path, errno);
    }

    bool remove_link_if_any(const std::string& path) override {
        struct stat st {};
        if (!stat_path(path, false, st) || !S_ISLNK(st.st_mode)) return false;
        if (::unlink(native(path, FsOperation::remove_link).c_str()) != 0) fail(FsOperation::remove_link, "Cannot delete link", path, errno);
        return true;
    }

    void create_dirs(const std::string& path) override {
        const std::string p = native(path, FsOperation::create_folders);
        if (::mkdir(p.c_str(), 0777) == 0) return;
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
            if (::mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST) fail(FsOperation::create_folders, "Cannot create folder", path, errno);
        }
        if (::mkdir(p.c_str(), 0777) != 0) {
            error = errno;
            if (error == EEXIST && is_dir(path)) return;
            fail(FsOperation::create_folders, "Cannot create folder", path, error == EEXIST ? ENOTDIR : error);
        }
    }

    void remove_empty_dir(const std::string& path) override {
        if (::rmdir(native(path, FsOperation::remove_folder).c_str()) != 0) fail(FsOperation::remove_folder, "Cannot remove folder", path, errno);
    }

    std::string read_file(const std::string& path) override {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(native(path, FsOperation::read_file).c_str(), "rb"), std::fclose);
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
        if (write_error != 0 || written != bytes.size()) fail(FsOperation::write_file, "Cannot write", path, write_error ? write_error : EIO);
    }

    std::string absolute(const std::string& path) override {
        if (winpath::is_absolute(path)) return path;
        std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
        if (!cwd) fail(FsOperation::make_absolute, "Cannot read the working directory for", path, errno);
        return winpath::join(cwd.get(), path);
    }

private:
    static bool stat_path(const std::string& path, bool follow, struct stat& st) {
        if (has_nul(path)) return false;
        const std::string p = native(path, FsOperation::unknown);
        return (follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st)) == 0;
    }

    // The kind from the listing itself where it tells; a stat only for links and unknowns.
    static EntryKind kind_of(DIR* dir, const dirent* e) {
        struct stat st {};
        switch (e->d_type) {
            case DT_DIR:
                return EntryKind::folder;
            case DT_LNK:
                return ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)
                           ? EntryKind::folder_link
                           : EntryKind::file;
            case DT_UNKNOWN:
                if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::file;
                if (S_ISDIR(st.st_mode)) return EntryKind::folder;
                if (S_ISLNK(st.st_mode))
                    return ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)
                               ? EntryKind::folder_link
                               : EntryKind::file;
                return EntryKind::file;
            default:
                return EntryKind::file;
        }
    }
};


}  // namespace

FileSystem& native_file_system() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace varnholt
