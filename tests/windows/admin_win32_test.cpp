// The elevated relaunch, with the shell's call caught: what it would hand to ShellExecuteW.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/admin.h"
#include "windows_argv.h"

namespace varnholt {
namespace {

// The command line the shell gives the new copy: its file quoted, then the parameters.
std::vector<std::wstring> started_with(const std::wstring& file, const std::wstring& parameters) {
    // The quotes keep spaces in the file's path from splitting it. The parsed list starts with
    // that file, and callers erase it before comparing.
    return test::windows_argv(L"\"" + file + L"\" " + parameters);
}

// Each case is a command line of this program, with its path quoted, unquoted or containing
// spaces. relaunch_parameters must drop that path, and Windows' parser must give back the rest
// unchanged: trailing backslashes, escaped quotes, an empty argument, a UNC path and a non-ASCII
// letter.
TEST(ElevatedStart, TheNewCopyGetsExactlyTheArgumentsAfterTheProgramsPath) {
    const struct {
        const wchar_t* command_line;
        std::vector<std::wstring> arguments;
    } cases[] = {
        {L"\"C:\\Program Files\\Varnholt\\varnholt.exe\"", {}},
        {L"varnholt.exe plain", {L"plain"}},
        {L"\"C:\\Program Files\\Varnholt\\varnholt.exe\" \"two words\" \"C:\\trailing\\\\\" \"say \\\"hi\\\"\" \"\"",
         {L"two words", L"C:\\trailing\\", L"say \"hi\"", L""}},
        {L"C:\\Varnholt\\varnholt.exe a\\\\\\\"b \\\\server\\share M\u00E4ds",
         {L"a\\\"b", L"\\\\server\\share", L"M\u00E4ds"}},
    };
    for (const auto& c : cases) {
        const std::wstring parameters = relaunch_parameters(c.command_line);
        // The file here is arbitrary; only the arguments after it are compared.
        std::vector<std::wstring> parsed = started_with(L"C:\\x.exe", parameters);
        ASSERT_FALSE(parsed.empty());
        parsed.erase(parsed.begin());
        // The message cuts each wide unit to a char, so only ASCII shows as written.
        EXPECT_EQ(parsed, c.arguments) << std::string(parameters.begin(), parameters.end());
    }
}

TEST(ElevatedStart, TheShellGetsThisProgramItsArgumentsAndItsWorkingDirectory) {
    std::vector<ElevatedStart> calls;
    // The callback catches the call that run_as_admin would hand to the shell. Exactly one call
    // must arrive.
    run_as_admin([&calls](const ElevatedStart& start) { calls.push_back(start); });
    ASSERT_EQ(calls.size(), 1U);
    const ElevatedStart& start = calls.front();
    std::printf("ShellExecuteW(nullptr, \"runas\", \"%ls\", \"%ls\", \"%ls\", SW_SHOWNORMAL)\n", start.file.c_str(),
                start.parameters.c_str(), start.directory.c_str());

    wchar_t exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0U);
    EXPECT_EQ(start.file, exe);
    wchar_t cwd[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, cwd), 0U);
    EXPECT_EQ(start.directory, cwd);

    // This process's own arguments, without its path, must come back when the relaunch's
    // parameters are parsed behind the file the shell would start.
    std::vector<std::wstring> own = test::windows_argv(GetCommandLineW());
    own.erase(own.begin());
    std::vector<std::wstring> relaunched = started_with(start.file, start.parameters);
    relaunched.erase(relaunched.begin());
    EXPECT_EQ(relaunched, own) << "the program's own path is no argument of the new copy";
}

}  // namespace
}  // namespace varnholt
