// The Windows places on the real system: the known folder, and string values read back from a
// key of the test's own below HKEY_CURRENT_USER, which it removes again.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/system_places.h"
#include "platform/win_path.h"

namespace varnholt {
namespace {

// Must name the same key as the narrow literal in read(), which reaches it through the reader
// under test.
constexpr const wchar_t* TEST_KEY = L"Software\\Varnholt test of the registry reader";

class Win32Places : public ::testing::Test {
protected:
    // Removing the whole tree leaves no values behind for the next test, even when an assertion
    // stopped this one early.
    ~Win32Places() override { RegDeleteTreeW(HKEY_CURRENT_USER, TEST_KEY); }

    void set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        // In this void helper ASSERT_EQ ends only set(), not the calling test.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, TEST_KEY, name, type, data, bytes), ERROR_SUCCESS);
    }
    void set_text(const wchar_t* name, DWORD type, const std::wstring& text) {
        set(name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    std::optional<std::string> read(std::string_view name) {
        return places.registry_text(RegistryHive::current_user, "Software\\Varnholt test of the registry reader", name);
    }

    SystemPlaces& places = native_system_places();
};

TEST_F(Win32Places, StringValuesComeAsUtf8AndOthersAsNothing) {
    // Ä is one UTF-16 unit but two UTF-8 bytes, C3 84, as the expected value shows; the 400 x's
    // take the value past 260 characters.
    const std::wstring long_path = L"D:\\Spiele\\\u00c4rger\\" + std::wstring(400, L'x');
    set_text(L"Path", REG_SZ, long_path);
    set_text(L"Expanded", REG_EXPAND_SZ, L"%SystemRoot%\\x");
    const DWORD number = 7;
    set(L"Number", REG_DWORD, &number, sizeof number);

    EXPECT_EQ(read("Path"), "D:\\Spiele\\\xC3\x84rger\\" + std::string(400, 'x'));
    const std::optional<std::string> expanded = read("Expanded");
    ASSERT_TRUE(expanded);
    // %SystemRoot% differs between machines, so only absoluteness is checked.
    EXPECT_TRUE(winpath::is_absolute(*expanded)) << *expanded;
    EXPECT_EQ(read("Number"), std::nullopt);
    EXPECT_EQ(read("Missing"), std::nullopt);
    EXPECT_EQ(places.registry_text(RegistryHive::local_machine, "Software\\Varnholt no such key", "Path"), std::nullopt);
}

TEST_F(Win32Places, TheSavedGamesFolderIsAnAbsolutePathAndNoHomeIsGiven) {
    const std::string saved_games = places.saved_games_folder();
    EXPECT_TRUE(winpath::is_absolute(saved_games)) << saved_games;
    // On Windows neither a home folder nor a data home is reported.
    EXPECT_EQ(places.home_folder(), "");
    EXPECT_EQ(places.data_home(), "");
}

}  // namespace
}  // namespace varnholt
