// The known folders through shell32 and the registry through advapi32.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

#include "platform/system_places.h"
#include "platform/utf16.h"

namespace varnholt {

namespace {

// Goes through char16_t because the utf16 helpers work on it; copying into wchar_t keeps each
// unit, since wchar_t is 16 bits on Windows. Malformed UTF-8 gives nothing.
std::optional<std::wstring> wide(std::string_view text) {
    const std::optional<std::u16string> converted = utf16::from_utf8(text);
    if (!converted) return std::nullopt;
    return std::wstring(converted->begin(), converted->end());
}

std::optional<std::string> narrow(std::wstring_view text) {
    return utf16::to_utf8(std::u16string(text.begin(), text.end()));
}

class Win32Places final : public SystemPlaces {
public:
    // The shell allocates `path` and it is freed on the way out, whatever happened. Empty comes
    // back when the lookup fails or the path is not well-formed UTF-16.
    std::string saved_games_folder() override {
        PWSTR path = nullptr;
        std::string out;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_SavedGames, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr)
            out = narrow(path).value_or("");
        CoTaskMemFree(path);
        return out;
    }

    std::optional<std::string> registry_text(RegistryHive hive, std::string_view key, std::string_view value) override {
        const std::optional<std::wstring> wide_key = wide(key);
        const std::optional<std::wstring> wide_value = wide(value);
        if (!wide_key || !wide_value) return std::nullopt;
        // Every hive other than current_user reads from HKEY_LOCAL_MACHINE.
        const HKEY root = hive == RegistryHive::current_user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        // REG_EXPAND_SZ comes expanded. The value may grow between the two calls: then again.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD bytes = 0;
            // The first call passes no buffer and only learns the size in bytes. A missing key or
            // value, or one of a type other than a string, ends here with nothing.
            if (RegGetValueW(root, wide_key->c_str(), wide_value->c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
                ERROR_SUCCESS)
                return std::nullopt;
            // One wchar_t more than the reported size, for example 10 bytes gives 6 units, so that
            // a terminator fits even when the size leaves it out.
            std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
            // The buffer's real size in bytes is passed, not the size the first call reported.
            bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            const LSTATUS status =
                RegGetValueW(root, wide_key->c_str(), wide_value->c_str(), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
            // The value grew since the size was asked for, so the size is asked for again. There
            // are at most four rounds.
            if (status == ERROR_MORE_DATA) continue;
            if (status != ERROR_SUCCESS) return std::nullopt;
            // The text ends at its terminating NUL, which RegGetValueW guarantees.
            return narrow(std::wstring_view(buffer.data()));
        }
        // Reached only when all four rounds met ERROR_MORE_DATA.
        return std::nullopt;
    }

    std::string home_folder() override { return {}; }
    std::string data_home() override { return {}; }
};

}  // namespace

SystemPlaces& native_system_places() {
    static Win32Places places;
    return places;
}

}  // namespace varnholt
