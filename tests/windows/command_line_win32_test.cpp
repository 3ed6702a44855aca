// The quoting as Windows' own parser reads it back.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/command_line.h"
#include "windows_argv.h"

namespace varnholt::cmdline {
namespace {

TEST(CommandLineWin32, CommandLineToArgvWGivesBackEveryArgument) {
    const std::vector<std::wstring> args = {
        L"C:\\Program Files\\Varnholt\\varnholt.exe",
        L"",
        L"plain",
        L"two words",
        L"tab\there",
        L"C:\\trailing\\",
        L"C:\\trailing blank\\",
        L"C:\\trailing two\\\\",
        L"say \"hi\"",
        L"\"",
        L"\\\"",
        L"a\\\\\"b c",
        L"\\\\server\\share",
        L"M\u00E4ds \U0001F680",
    };
    // The program name comes first, as in the command line that a relaunch gets.
    const std::vector<std::wstring> parsed = test::windows_argv(L"varnholt.exe " + join(args));
    ASSERT_EQ(parsed.size(), args.size() + 1);
    for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(parsed[i + 1], args[i]) << "argument " << i;
}

}  // namespace
}  // namespace varnholt::cmdline
