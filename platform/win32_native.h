#pragma once

// Paths and error texts of the wide Windows API, shared by the file system and the folder lock.
#include <windows.h>

#include <optional>
#include <string>

namespace varnholt::win32 {

// The system's own text for an error code, without the line break it ends with.
std::string system_message(DWORD error);

// The full path as GetFullPathNameW works it out: against the working directory (of the
// drive, for "C:x"), separators as "\", "." and ".." resolved, and the trailing dots and
// blanks of a name dropped, as every plain Win32 path is read.
std::optional<std::wstring> full_path(const std::wstring& path, DWORD& error);

// A path for the wide API, or why there is none.
struct Native {
    std::wstring path;
    std::string problem;  // empty when `path` is usable
};

// The UTF-8 path text as a full path in its long form ("\\?\C:\..."), so that paths beyond 260
// characters work; a path already in that form is taken as it is.
Native native(const std::string& path);

}  // namespace varnholt::win32
