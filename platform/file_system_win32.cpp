// The file-system backend for Windows, on the wide-character API. Paths arrive as UTF-8
// Windows texts; each becomes a full UTF-16 path in its long form (\\?\C:\..., \\?\UNC\...),
// so that paths beyond 260 characters work. std::filesystem is no help here: MinGW's has no
// symbolic links, and its rename replaces an existing file.
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_system.h"
#include "platform/long_path.h"
#include "platform/reparse_data.h"
#include "platform/utf16.h"
#include "platform/win32_native.h"
#include "platform/win_path.h"

namespace varnholt {

namespace {

using win32::full_path;
using win32::Native;
using win32::native;
using win32::system_message;

std::wstring to_wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

std::u16string to_u16(std::wstring_view s) { return std::u16string(s.begin(), s.end()); }

// The operation of a failure and the words its message starts with.
struct Failing {
    FsOperation operation;
    const char* words;
};

[[noreturn]] void fail(Failing what, const std::string& path, const std::string& reason) {
    throw FsError(std::string(what.words) + " '" + path + "': " + reason, what.operation, path, {});
}

[[noreturn]] void fail(Failing what, const std::string& path, DWORD error) {
    throw FsError(std::string(what.words) + " '" + path + "': " + system_message(error), what.operation, path,
                  {static_cast<int>(error), std::system_category()});
}

[[noreturn]] void fail_rename(Failing what, const std::string& from, const std::string& to, DWORD error) {
    throw FsError(std::string(what.words) + " '" + from + "' -> '" + to + "': " + system_message(error),
                  what.operation, from, {static_cast<int>(error), std::system_category()}, to);
}

// Readers let others read, write, rename and delete the file meanwhile: a replacing rename
// by another writer never waits for them.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct FindCloser {
    void operator()(HANDLE h) const { FindClose(h); }
};

std::wstring native_or_fail(Failing what, const std::string& path) {
    Native n = native(path);
    if (!n.problem.empty()) fail(what, path, n.problem);
    return std::move(n.path);
}

// Opens the path for reading its attributes only, which no sharing mode of another
// process stands against. With `follow` false a link is opened itself.
Handle open_for_attributes(const std::wstring& path, bool follow) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr, OPEN_EXISTING, flags, nullptr);
    return Handle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

// The attributes of what the path leads to, links followed; nothing when that is missing.
std::optional<DWORD> resolved_attributes(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return attributes;
    const Handle h = open_for_attributes(path, true);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h || !GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
    return info.dwFileAttributes;
}

std::optional<FolderId> id_of(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return std::nullopt;
    return FolderId{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// A FILETIME (100 ns since 1601) in nanoseconds since 1970.
std::int64_t nanoseconds(const FILETIME& t) {
    const std::int64_t ticks = static_cast<std::int64_t>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime);
    return (ticks - 116444736000000000LL) * 100;
}

bool resolves_to_folder(const std::wstring& path) {
    const std::optional<DWORD> attributes = resolved_attributes(path);
    return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The attributes and reparse tag of the path itself (the tag is 0 for no reparse point).
std::optional<FILE_ATTRIBUTE_TAG_INFO> own_attributes(const std::wstring& path, DWORD& error) {
    const Handle h = open_for_attributes(path, false);
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!h || !GetFileInformationByHandleEx(h.get(), FileAttributeTagInfo, &info, sizeof info)) {
        error = GetLastError();
        return std::nullopt;
    }
    if ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) info.ReparseTag = 0;
    return info;
}

// Where the root of a long-form path ends ("\\?\C:\", "\\?\UNC\server\share\"): no
// parent folder is looked for above it.
std::size_t root_length(const std::wstring& path) {
    std::size_t end = 4;  // after "\\?\"
    const int parts = path.compare(4, 4, L"UNC\\") == 0 ? 3 : 1;
    for (int part = 0; part < parts && end < path.size(); ++part) {
        end = path.find(L'\\', end);
        end = end == std::wstring::npos ? path.size() : end + 1;
    }
    return end;
}

bool create_folder(const std::wstring& path, DWORD& error) {
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    error = GetLastError();
    return resolves_to_folder(path);
}

// Creates the folder and its missing parents: goes up until a folder exists or can be made,
// then creates the chain back down. Returns 0 or the error that stopped it.
DWORD create_folder_chain(const std::wstring& path) {
    DWORD error = 0;
    if (create_folder(path, error)) return 0;
    if (error == ERROR_ALREADY_EXISTS) return ERROR_ALREADY_EXISTS;  // something else is there
    if (error != ERROR_PATH_NOT_FOUND) return error;

    const std::size_t root = root_length(path);
    std::vector<std::size_t> missing{path.size()};
    for (;;) {
        const std::size_t cut = path.rfind(L'\\', missing.back() - 1);
        if (cut == std::wstring::npos || cut < root) return ERROR_PATH_NOT_FOUND;
        if (create_folder(path.substr(0, cut), error)) break;
        if (error != ERROR_PATH_NOT_FOUND) return error;
        missing.push_back(cut);
    }
    while (!missing.empty()) {
        if (!create_folder(path.substr(0, missing.back()), error)) return error;
        missing.pop_back();
    }
    return 0;
}

class Win32FileWriter final : public FileWriter {
public:
    Win32FileWriter(HANDLE h, std::string path) : file_(h), path_(std::move(path)) {}

    void write(std::string_view bytes) override {
        const Failing writing{FsOperation::write_file, "Cannot write"};
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
            DWORD written = 0;
            if (!WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr)) fail(writing, path_, GetLastError());
            bytes.remove_prefix(written);
        }
    }

    void finish() override {
        if (!CloseHandle(file_.release())) fail(Failing{FsOperation::write_file, "Cannot write"}, path_, GetLastError());
    }

private:
    Handle file_;
    const std::string path_;
};

class Win32FileReader final : public FileReader {
public:
    Win32FileReader(HANDLE h, std::string path, std::uint64_t size) : file_(h), path_(std::move(path)), size_(size) {}

    std::size_t read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
        if (!ReadFile(file_.get(), buffer, wanted, &got, nullptr))
            fail(Failing{FsOperation::read_file, "Cannot read"}, path_, GetLastError());
        return got;
    }

    void seek(std::uint64_t offset) override {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN))
            fail(Failing{FsOperation::read_file, "Cannot read"}, path_, GetLastError());
    }

    std::uint64_t size() const override { return size_; }

private:
    Handle file_;
    const std::string path_;
    const std::uint64_t size_;
};

// Flushes every file below the folder, one by one; links and junctions are not followed.
void flush_files_below(const std::wstring& folder, const std::string& shown) {
    const Failing what{FsOperation::flush, "Cannot flush"};
    WIN32_FIND_DATAW data{};
    HANDLE h = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) fail(what, shown, GetLastError());
    const std::unique_ptr<void, FindCloser> search(h);
    do {
        const std::wstring_view name(data.cFileName);
        if (name == L"." || name == L"..") continue;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
        const std::wstring path = folder + L"\\" + data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            flush_files_below(path, shown);
            continue;
        }
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) fail(what, shown, GetLastError());
        const Handle owned(file);
        if (!FlushFileBuffers(file)) fail(what, shown, GetLastError());
    } while (FindNextFileW(h, &data));
    if (GetLastError() != ERROR_NO_MORE_FILES) fail(what, shown, GetLastError());
}

// Flushes the whole volume that holds the path in one call, which needs administrator rights;
// false when it cannot.
bool flush_volume(const std::wstring& long_path) {
    // The volume calls take the plain form "C:\...": a share has no volume to open.
    if (long_path.compare(0, 4, L"\\\\?\\") != 0 || long_path.compare(4, 4, L"UNC\\") == 0) return false;
    const std::wstring path = long_path.substr(4);
    std::wstring mount(path.size() + 1, L'\0');
    if (!GetVolumePathNameW(path.c_str(), mount.data(), static_cast<DWORD>(mount.size()))) return false;
    mount.resize(wcslen(mount.c_str()));
    std::wstring volume(64, L'\0');
    if (!GetVolumeNameForVolumeMountPointW(mount.c_str(), volume.data(), static_cast<DWORD>(volume.size())))
        return false;
    volume.resize(wcslen(volume.c_str()));
    if (!volume.empty() && volume.back() == L'\\') volume.pop_back();  // the volume itself, not its root folder
    HANDLE h = CreateFileW(volume.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const Handle owned(h);
    return FlushFileBuffers(h) != 0;
}

class Win32FileSystem final : public FileSystem {
public:
    bool exists(const std::string& path) override {
        const Native n = native(path);
        return n.problem.empty() && resolved_attributes(n.path).has_value();
    }

    bool present(const std::string& path) override {
        const Native n = native(path);
        return n.problem.empty() && GetFileAttributesW(n.path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    bool is_symlink(const std::string& path) override {
        const Native n = native(path);
        if (!n.problem.empty()) return false;
        const DWORD attributes = GetFileAttributesW(n.path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
        DWORD error = 0;
        const std::optional<FILE_ATTRIBUTE_TAG_INFO> own = own_attributes(n.path, error);
        return own && own->ReparseTag == IO_REPARSE_TAG_SYMLINK;
    }

    bool is_dir(const std::string& path) override {
        const Native n = native(path);
        return n.problem.empty() && resolves_to_folder(n.path);
    }

    std::optional<std::int64_t> written_at(const std::string& path) override { return time_of(path, true, false); }
    std::optional<std::int64_t> made_at(const std::string& path) override { return time_of(path, false, true); }

    std::optional<std::uint64_t> size_of(const std::string& path) override {
        const Native n = native(path);
        if (!n.problem.empty()) return std::nullopt;
        const Handle h = open_for_attributes(n.path, true);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!h || !GetFileInformationByHandle(h.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            GetFileType(h.get()) != FILE_TYPE_DISK)
            return std::nullopt;
        return (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    }

    std::optional<FolderId> folder_id(const std::string& path) override {
        const Native n = native(path);
        if (!n.problem.empty()) return std::nullopt;
        const Handle h = open_for_attributes(n.path, true);
        return h ? id_of(h.get()) : std::nullopt;
    }

    std::unique_ptr<FolderSteps> open_folder(const std::string& path) override;

    std::vector<DirEntry> list_dir(const std::string& path) override {
        const Failing what{FsOperation::list_folder, "Cannot list"};
        const std::wstring dir = native_or_fail(what, path);
        const std::wstring pattern = dir + (dir.back() == L'\\' ? L"*" : L"\\*");
        WIN32_FIND_DATAW data{};
        HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // A root folder has no "." entry, so an empty one matches nothing.
            if (error == ERROR_FILE_NOT_FOUND && resolves_to_folder(dir)) return {};
            fail(what, path, error);
        }
        const std::unique_ptr<void, FindCloser> search(h);
        std::vector<DirEntry> entries;
        do {
            const std::wstring_view name(data.cFileName);
            if (name == L"." || name == L"..") continue;
            const std::optional<std::string> utf8 = utf16::to_utf8(to_u16(name));
            if (utf8)
                entries.push_back({*utf8, kind_of(data, dir)});
            else
                entries.push_back({utf16::to_utf8_replacing(to_u16(name)), EntryKind::unnamable});
        } while (FindNextFileW(h, &data));
        const DWORD error = GetLastError();
        if (error != ERROR_NO_MORE_FILES) fail(what, path, error);
        return entries;
    }

    void rename_no_replace(const std::string& from, const std::string& to) override {
        const Failing what{FsOperation::rename, "Cannot rename"};
        const std::wstring native_from = native_or_fail(what, from);
        const std::wstring native_to = native_or_fail(what, to);
        // No flags: never replaces what is at `to`, never copies to another volume.
        if (!MoveFileExW(native_from.c_str(), native_to.c_str(), 0)) fail_rename(what, from, to, GetLastError());
    }

    void remove_link(const std::string& path) override {
        const Failing what{FsOperation::remove_link, "Cannot delete link"};
        const std::wstring p = native_or_fail(what, path);
        DWORD error = 0;
        const std::optional<FILE_ATTRIBUTE_TAG_INFO> own = own_attributes(p, error);
        if (!own) fail(what, path, error);
        if (own->ReparseTag != IO_REPARSE_TAG_SYMLINK && own->ReparseTag != IO_REPARSE_TAG_MOUNT_POINT)
            fail(what, path, ERROR_NOT_A_REPARSE_POINT);
        // A directory link or junction is removed as a folder, which leaves its target alone.
        const bool removed = (own->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryW(p.c_str())
                                                                                   : DeleteFileW(p.c_str());
        if (!removed) fail(what, path, GetLastError());
    }

    std::string read_link(const std::string& path) override {
        const Failing what{FsOperation::read_link, "Cannot read link"};
        const std::wstring p = native_or_fail(what, path);
        const Handle h = open_for_attributes(p, false);
        if (!h) fail(what, path, GetLastError());
        std::string data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
        DWORD got = 0;
        if (!DeviceIoControl(h.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), static_cast<DWORD>(data.size()),
                             &got, nullptr))
            fail(what, path, GetLastError());  // ERROR_NOT_A_REPARSE_POINT for an ordinary file
        data.resize(got);
        const std::optional<std::u16string> text = winpath::symlink_text_from_reparse_data(data);
        if (!text) fail(what, path, "it is no symbolic link");
        std::optional<std::string> utf8 = utf16::to_utf8(*text);
        if (!utf8) fail(what, path, "the link text is not valid UTF-16");
        return std::move(*utf8);
    }

    void remove_file(const std::string& path) override {
        const Failing what{FsOperation::remove_file, "Cannot delete"};
        const std::wstring p = native_or_fail(what, path);
        const DWORD attributes = GetFileAttributesW(p.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) fail(what, path, GetLastError());
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            fail(what, path, "it is a folder or a link, not a file");
        if (!DeleteFileW(p.c_str())) fail(what, path, GetLastError());
    }

    void create_file_symlink(const std::string& path, const std::string& target) override {
        const Failing what{FsOperation::create_link, "Cannot create link"};
        const std::wstring p = native_or_fail(what, path);
        std::string text = target;
        for (char& c : text)
            if (c == '/') c = '\\';
        const std::optional<std::u16string> wide = utf16::from_utf8(text);
        if (!wide || text.find('\0') != std::string::npos) fail(what, path, "the link text is not valid UTF-8");
        const std::wstring t = to_wide(*wide);
        // Developer Mode allows links without the privilege; Windows before 10 rejects the flag.
        if (CreateSymbolicLinkW(p.c_str(), t.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) return;
        DWORD error = GetLastError();
        if (error == ERROR_INVALID_PARAMETER) {
            if (CreateSymbolicLinkW(p.c_str(), t.c_str(), 0)) return;
            error = GetLastError();
        }
        fail(what, path, error);
    }

    void create_dirs(const std::string& path) override {
        const Failing what{FsOperation::create_folders, "Cannot create folder"};
        if (const DWORD error = create_folder_chain(native_or_fail(what, path))) fail(what, path, error);
    }

    void remove_empty_dir(const std::string& path) override {
        const Failing what{FsOperation::remove_folder, "Cannot remove folder"};
        const std::wstring p = native_or_fail(what, path);
        // RemoveDirectoryW would remove a directory link or junction itself, however much its
        // target holds; like rmdir on POSIX, only a real folder goes.
        const DWORD attributes = GetFileAttributesW(p.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            fail(what, path, "it is a link or junction, not a folder");
        if (!RemoveDirectoryW(p.c_str())) fail(what, path, GetLastError());
    }

    std::string read_file(const std::string& path) override {
        const Failing opening{FsOperation::read_file, "Cannot open"};
        const Failing reading{FsOperation::read_file, "Cannot read"};
        HANDLE h = CreateFileW(native_or_fail(opening, path).c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) fail(opening, path, GetLastError());
        const Handle file(h);
        std::string bytes;
        LARGE_INTEGER size{};
        if (GetFileSizeEx(h, &size) && size.QuadPart > 0) bytes.reserve(static_cast<std::size_t>(size.QuadPart));
        char buffer[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) fail(reading, path, GetLastError());
            if (got == 0) break;
            bytes.append(buffer, got);
        }
        return bytes;
    }

    void write_file(const std::string& path, std::string_view bytes) override {
        // OPEN_ALWAYS and then truncating rewrites an existing file in place; CREATE_ALWAYS
        // would refuse a hidden or system file.
        const Failing opening{FsOperation::write_file, "Cannot open"};
        const Failing writing{FsOperation::write_file, "Cannot write"};
        HANDLE h = CreateFileW(native_or_fail(opening, path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) fail(opening, path, GetLastError());
        Handle file(h);
        if (!SetEndOfFile(h)) fail(writing, path, GetLastError());
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
            DWORD written = 0;
            if (!WriteFile(h, bytes.data(), chunk, &written, nullptr)) fail(writing, path, GetLastError());
            bytes.remove_prefix(written);
        }
        if (!CloseHandle(file.release())) fail(writing, path, GetLastError());
    }

    void replace_file(const std::string& path, std::string_view bytes) override;
    std::string read_regular_file(const std::string& path, std::size_t limit) override;
    std::unique_ptr<FileWriter> create_new_file(const std::string& path) override {
        const Failing what{FsOperation::create_file, "Cannot create"};
        // CREATE_NEW refuses any name that is taken; a link there is not followed.
        HANDLE h = CreateFileW(native_or_fail(what, path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) fail(what, path, GetLastError());
        return std::make_unique<Win32FileWriter>(h, path);
    }

    std::unique_ptr<FileReader> open_file(const std::string& path) override {
        const Failing what{FsOperation::read_file, "Cannot open"};
        HANDLE h = CreateFileW(native_or_fail(what, path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE) fail(what, path, GetLastError());
        Handle file(h);
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(h, &size)) fail(what, path, GetLastError());
        return std::make_unique<Win32FileReader>(file.release(), path, static_cast<std::uint64_t>(size.QuadPart));
    }

    void create_folder(const std::string& path) override {
        const Failing what{FsOperation::create_folder, "Cannot create folder"};
        // Fails for any name that is taken, a link or junction too, without following it.
        if (!CreateDirectoryW(native_or_fail(what, path).c_str(), nullptr)) fail(what, path, GetLastError());
    }

    void flush_tree(const std::string& path) override {
        const std::wstring p = native_or_fail(Failing{FsOperation::flush, "Cannot flush"}, path);
        // Elevated, as the window runs, the volume goes in one call; otherwise each file in turn.
        if (!flush_volume(p)) flush_files_below(p, path);
    }

    std::string absolute(const std::string& path) override {
        const Failing what{FsOperation::make_absolute, "Cannot make absolute"};
        // "\Mods\A" still depends on the working directory's drive: only a path with its
        // drive or share stays as it is.
        const bool rooted_without_drive =
            !path.empty() && winpath::is_separator(path[0]) && !(path.size() > 1 && winpath::is_separator(path[1]));
        if (winpath::is_absolute(path) && !rooted_without_drive) return path;
        if (path.find('\0') != std::string::npos) fail(what, path, "the path contains a NUL character");
        const std::optional<std::u16string> wide = utf16::from_utf8(path);
        if (!wide) fail(what, path, "the path is not valid UTF-8");
        DWORD error = 0;
        const std::optional<std::wstring> full = full_path(to_wide(*wide), error);
        if (!full) fail(what, path, error);
        std::optional<std::string> utf8 = utf16::to_utf8(to_u16(*full));
        if (!utf8) fail(what, path, "the working directory is not valid UTF-16");
        return std::move(*utf8);
    }

    // The final path of the longest part of the path that is there, as Windows opens it:
    // links and junctions followed, the names' own case.
    std::string resolved(const std::string& path) override {
        const Native n = native(path);
        if (!n.problem.empty()) return winpath::normalise(path);
        std::wstring there = n.path;
        std::wstring rest;
        const std::size_t root = root_length(there);
        for (;;) {
            if (const std::optional<std::wstring> final = final_path(there)) {
                std::optional<std::string> text = utf16::to_utf8(to_u16(short_form(*final) + rest));
                if (text) return winpath::normalise(*text);
                break;
            }
            const std::size_t cut = there.rfind(L'\\');
            if (cut == std::wstring::npos || cut < root) break;
            rest.insert(0, there, cut);
            there.resize(cut);
        }
        std::optional<std::string> text = utf16::to_utf8(to_u16(short_form(n.path)));
        return winpath::normalise(text ? *text : path);
    }

private:
    // The time the entry was last written (`made` false) or made, links followed or not.
    static std::optional<std::int64_t> time_of(const std::string& path, bool follow, bool made) {
        const Native n = native(path);
        if (!n.problem.empty()) return std::nullopt;
        const Handle h = open_for_attributes(n.path, follow);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!h || !GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
        return nanoseconds(made ? info.ftCreationTime : info.ftLastWriteTime);
    }

    // What GetFinalPathNameByHandleW gives for a path that opens, links followed.
    static std::optional<std::wstring> final_path(const std::wstring& path) {
        const Handle h = open_for_attributes(path, true);
        if (!h) return std::nullopt;
        std::wstring buffer(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetFinalPathNameByHandleW(h.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            if (length == 0) return std::nullopt;
            if (length < buffer.size()) {
                buffer.resize(length);
                return buffer;
            }
            buffer.resize(length);
        }
    }

    // "\\?\C:\x" as "C:\x", "\\?\UNC\s\x" as "\\s\x".
    static std::wstring short_form(const std::wstring& path) {
        if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
        if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
        return path;
    }

    // The listing tells the kind, except for a symbolic link: that counts as a folder link
    // when it leads to a folder. A junction is entered like a folder.
    static EntryKind kind_of(const WIN32_FIND_DATAW& data, const std::wstring& dir) {
        const DWORD attributes = data.dwFileAttributes;
        const bool is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && data.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
        if (is_link)
            return resolves_to_folder(dir + (dir.back() == L'\\' ? L"" : L"\\") + data.cFileName) ? EntryKind::folder_link
                                                                                                 : EntryKind::file;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::folder : EntryKind::file;
    }
};

// The folder steps by path, with the folder itself held open the while: without the right to
// delete shared, nobody can rename the folder, delete it or put anything in its place until
// the steps are done, so that the paths keep leading into the folder that was opened.
class Win32FolderSteps final : public FolderSteps {
public:
    Win32FolderSteps(std::unique_ptr<FolderSteps> by_path, Handle held)
        : by_path_(std::move(by_path)), held_(std::move(held)) {}

    bool exists(const std::string& name) override { return by_path_->exists(name); }
    bool present(const std::string& name) override { return by_path_->present(name); }
    bool is_symlink(const std::string& name) override { return by_path_->is_symlink(name); }
    std::string read_link(const std::string& name) override { return by_path_->read_link(name); }
    void remove_link(const std::string& name) override { by_path_->remove_link(name); }
    void remove_file(const std::string& name) override { by_path_->remove_file(name); }
    void rename_no_replace(const std::string& from, const std::string& to) override {
        by_path_->rename_no_replace(from, to);
    }
    void create_file_symlink(const std::string& name, const std::string& target) override {
        by_path_->create_file_symlink(name, target);
    }
    bool create_file_symlink_if_free(const std::string& name, const std::string& target) override {
        return by_path_->create_file_symlink_if_free(name, target);
    }
    std::optional<FolderId> id() override { return id_of(held_.get()); }
    std::optional<FolderId> subfolder_id(const std::string& name) override { return by_path_->subfolder_id(name); }
    std::vector<std::string> link_names() override { return by_path_->link_names(); }
    std::optional<std::int64_t> written_at(const std::string& name) override { return by_path_->written_at(name); }
    std::optional<std::int64_t> made_at(const std::string& name) override { return by_path_->made_at(name); }

private:
    std::unique_ptr<FolderSteps> by_path_;
    Handle held_;
};

std::unique_ptr<FolderSteps> Win32FileSystem::open_folder(const std::string& path) {
    std::unique_ptr<FolderSteps> by_path = FileSystem::open_folder(path);
    const Native n = native(path);
    if (!n.problem.empty()) return by_path;
    HANDLE h = CreateFileW(n.path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return by_path;  // not there (yet): the steps go by path alone
    return std::make_unique<Win32FolderSteps>(std::move(by_path), Handle(h));
}

// Another process has the file open in a way that stands against this one: a reader that
// does not share deletion, a virus scanner, a writer of the same temporary file.
bool in_use(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// Opens the temporary file for this writer alone (others may only rename or delete it, which
// the replacing rename needs), creating it or taking over one that a writer which died left
// behind. One that another writer still fills is waited for, up to a few seconds.
HANDLE open_temporary(const std::wstring& temp, DWORD& error) {
    for (int tries = 0;; ++tries) {
        HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION || tries >= 500) return INVALID_HANDLE_VALUE;
        Sleep(10);
    }
}

void Win32FileSystem::replace_file(const std::string& path, std::string_view bytes) {
    const Failing writing{FsOperation::write_file, "Cannot write"};
    std::wstring target = native_or_fail(writing, path);
    // A link is followed to the file it names, which is replaced; the link stays.
    DWORD error = 0;
    if (const std::optional<FILE_ATTRIBUTE_TAG_INFO> own = own_attributes(target, error);
        own && own->ReparseTag == IO_REPARSE_TAG_SYMLINK) {
        if (std::optional<std::wstring> resolved = final_path(target)) target = std::move(*resolved);
    }
    // Windows replaces no read-only file; a hidden or system one stays so.
    const DWORD old_attributes = GetFileAttributesW(target.c_str());
    const bool replacing = old_attributes != INVALID_FILE_ATTRIBUTES;
    if (replacing && (old_attributes & FILE_ATTRIBUTE_READONLY) != 0) fail(writing, path, ERROR_ACCESS_DENIED);
    const std::wstring temp = target + L".tmp";
    HANDLE h = open_temporary(temp, error);
    if (h == INVALID_HANDLE_VALUE) fail(writing, path, error);
    Handle file(h);
    const auto failed = [&](DWORD cause) {
        FILE_DISPOSITION_INFO gone{TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
        fail(writing, path, cause);
    };
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) failed(GetLastError());
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        fail(writing, path, "its temporary file's name is taken by a folder or a link");
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    basic.FileAttributes = replacing ? old_attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) : 0;
    if (basic.FileAttributes != 0 && !SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic))
        failed(GetLastError());
    if (!SetEndOfFile(h)) failed(GetLastError());
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr)) failed(GetLastError());
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(h)) failed(GetLastError());
    // Renamed while still open, so that no other writer can get at the file in between.
    for (int tries = 0;; ++tries) {
        if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
        error = GetLastError();
        if (!in_use(error) || tries >= 100) failed(error);
        Sleep(10);
    }
}

std::string Win32FileSystem::read_regular_file(const std::string& path, std::size_t limit) {
    const Failing reading{FsOperation::read_file, "Cannot read"};
    const auto refuse = [&](std::errc why) {
        const std::error_code code = std::make_error_code(why);
        throw FsError(std::string(reading.words) + " '" + path + "': " + code.message(), reading.operation, path, code);
    };
    const std::wstring p = native_or_fail(reading, path);
    // A folder cannot be opened as a file; asked first, so that it is named as what it is.
    if (resolves_to_folder(p)) refuse(std::errc::is_a_directory);
    HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail(reading, path, GetLastError());
    const Handle file(h);
    if (GetFileType(h) != FILE_TYPE_DISK) refuse(std::errc::invalid_argument);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) fail(reading, path, GetLastError());
    if (static_cast<unsigned long long>(size.QuadPart) > limit) refuse(std::errc::file_too_large);
    std::string bytes(static_cast<std::size_t>(size.QuadPart) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > limit) break;
            bytes.resize(std::min(bytes.size() * 2, limit + 1));
        }
        DWORD n = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1U << 30));
        if (!ReadFile(h, bytes.data() + got, wanted, &n, nullptr)) fail(reading, path, GetLastError());
        if (n == 0) break;
        got += n;
    }
    if (got > limit) refuse(std::errc::file_too_large);
    bytes.resize(got);
    return bytes;
}

}  // namespace

FileSystem& native_file_system() {
    static Win32FileSystem fs;
    return fs;
}

}  // namespace varnholt
