/*
 * Turns a UTF-8 path into one for the wide Windows API. native refuses NULs and malformed UTF-8,
 * takes a "\\?\" path as it is, and otherwise resolves the full path through full_path before
 * winpath::long_form. Failures come back as a problem text, and system_message turns a Windows
 * error code into the system's wording, or "error N" when it has none.
 */
#include "platform/win32_native.h"

#include <memory>
#include <string_view>

#include "platform/long_path.h"
#include "platform/utf16.h"

namespace varnholt::win32 {

namespace {

// Copies unit by unit, relying on the 16-bit wchar_t of Windows.
std::wstring to_wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

std::u16string to_u16(std::wstring_view s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

std::string system_message(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Frees the system's buffer on every return; it stays null if FormatMessageW failed.
    std::unique_ptr<wchar_t, HLOCAL (*)(HLOCAL)> owned(buffer, LocalFree);
    std::optional<std::string> text;
    // No message (length 0), or a message with a lone surrogate, falls back to "error N".
    if (length > 0) text = utf16::to_utf8(to_u16(std::wstring_view(buffer, length)));
    if (!text) return "error " + std::to_string(error);
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r' || text->back() == ' ')) text->pop_back();
    return *text;
}

std::optional<std::wstring> full_path(const std::wstring& path, DWORD& error) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) {
            error = GetLastError();
            return std::nullopt;
        }
        // On success the length leaves out the terminator and is smaller than the buffer.
        // Otherwise it is the size needed, so the buffer grows and the call repeats.
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);  // too small: `length` is the size needed, terminator included
    }
}

Native native(const std::string& path) {
    // The API reads the path as a NUL-terminated string, so an embedded NUL would cut it short.
    if (path.find('\0') != std::string::npos) return {{}, "the path contains a NUL character"};
    const std::optional<std::u16string> wide = utf16::from_utf8(path);
    if (!wide) return {{}, "the path is not valid UTF-8"};
    // Already in the literal form: taken as it is.
    if (wide->rfind(u"\\\\?\\", 0) == 0) return {to_wide(*wide), {}};
    DWORD error = 0;
    const std::optional<std::wstring> full = full_path(to_wide(*wide), error);
    if (!full) return {{}, system_message(error)};
    // Only a full path can take the long form, hence full_path first.
    return {to_wide(winpath::long_form(to_u16(*full))), {}};
}

}  // namespace varnholt::win32
