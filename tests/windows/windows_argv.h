#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace varnholt::test {

// A command line split as Windows' own parser (CommandLineToArgvW) splits it.
inline std::vector<std::wstring> windows_argv(const std::wstring& command_line) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(command_line.c_str(), &count);
    if (argv == nullptr) return {};
    std::vector<std::wstring> args(argv, argv + count);
    LocalFree(argv);
    return args;
}

}  // namespace varnholt::test
