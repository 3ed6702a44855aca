/*
 * Provides symbolic-link helpers for tests. Builds other than Windows use std::filesystem
 * directly. Windows builds call the Win32 API and convert between UTF-8 and wide strings through
 * the utf16 helpers. why_no_real_links tells a test whether real links can be used at all; the
 * other functions create a link, detect one, and read back its stored text.
 */
#include "native_links.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include "platform/file_system.h"
#include "platform/utf16.h"
#endif

namespace varnholt::test {

#ifndef _WIN32

// Builds other than Windows can always make real links, so the reason is empty.
std::string why_no_real_links() { return {}; }

void make_symlink(const std::filesystem::path& link, const std::string& text) {
    std::filesystem::create_symlink(text, link);
}

bool is_symlink_at(const std::filesystem::path& path) {
    // symlink_status does not follow the link, so a broken link still counts. On an error it
    // yields a status that is not a symlink, so the answer is false.
    std::error_code ignored;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored));
}

std::string symlink_text(const std::filesystem::path& link) { return std::filesystem::read_symlink(link).string(); }

#else

namespace {

std::string utf8(const std::wstring& wide) {
    return utf16::to_utf8(std::u16string(wide.begin(), wide.end())).value();
}

std::wstring wide(const std::string& text) {
    const std::u16string w = utf16::from_utf8(text).value();
    return std::wstring(w.begin(), w.end());
}

}  // namespace

std::string why_no_real_links() {
    // Wine is recognised by an export that its ntdll carries and Windows' own does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr)
        return "Wine 8 has no faithful Windows symbolic links or junctions (CreateSymbolicLinkW reports "
               "success and creates nothing, DeleteFileW and MoveFileExW act on a link's target); "
               "this test runs on real Windows";
    return {};
}

void make_symlink(const std::filesystem::path& link, const std::string& text) {
    std::wstring target = wide(text);
    // Only this converted text is stored in the link.
    for (wchar_t& c : target)
        if (c == L'/') c = L'\\';
    // The target is resolved only to probe whether it is a folder now: link C:\t\l with text
    // "..\d" probes C:\t\..\d. A missing target gives a file link.
    const std::filesystem::path resolved = std::filesystem::path(target).is_absolute()
                                               ? std::filesystem::path(target)
                                               : link.parent_path() / target;
    const DWORD attributes = GetFileAttributesW(resolved.wstring().c_str());
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    // The first attempt asks for unprivileged creation. If that fails, the retry keeps only the
    // directory bit.
    if (!CreateSymbolicLinkW(link.wstring().c_str(), target.c_str(), flags) &&
        !CreateSymbolicLinkW(link.wstring().c_str(), target.c_str(), flags & SYMBOLIC_LINK_FLAG_DIRECTORY))
        throw std::runtime_error("cannot create the link " + utf8(link.wstring()));
}

bool is_symlink_at(const std::filesystem::path& path) {
    WIN32_FIND_DATAW data{};
    // FindFirstFileW describes the entry itself, not its target, and dwReserved0 holds the reparse
    // tag, so a junction gives false.
    const HANDLE h = FindFirstFileW(path.wstring().c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && data.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
}

std::string symlink_text(const std::filesystem::path& link) {
    // Reading goes through the program's own native file system.
    return native_file_system().read_link(utf8(link.wstring()));
}

#endif

}  // namespace varnholt::test
