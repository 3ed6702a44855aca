#pragma once

#ifdef _WIN32
#include <functional>
#include <string>
#endif

namespace varnholt {

// True when this process holds the right to create symbolic links that the tool needs:
// on Windows, administrator rights (shell32's IsUserAnAdmin; false when shell32 or the
// function is missing). On POSIX systems creating links needs no privilege, so always true.
bool is_admin();

// Asks the platform to start this program again with administrator rights, with the
// arguments this process got and in its working directory, so that the new copy reads the
// same settings file. Returns at once; the result is not examined. Does nothing where no
// elevation exists (POSIX).
void run_as_admin();

#ifdef _WIN32
// What the relaunch hands to ShellExecuteW, beside no owner window, the verb "runas" and the
// show command SW_SHOWNORMAL.
struct ElevatedStart {
    std::wstring file;        // this program's executable
    std::wstring parameters;  // see relaunch_parameters
    std::wstring directory;   // the working directory
};

// The arguments of a command line after the program's own path, each quoted so that the new
// copy's parser (CommandLineToArgvW, the C runtime's) gives back exactly these.
std::wstring relaunch_parameters(const wchar_t* command_line);

// run_as_admin with the shell's part in the caller's hands, for a test to see what it gets.
void run_as_admin(const std::function<void(const ElevatedStart&)>& shell_execute);
#endif

}  // namespace varnholt
