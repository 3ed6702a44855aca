// Administrator test and elevated relaunch through shell32, which is loaded at run time:
// where the library or a function is missing, the process counts as no administrator and
// no relaunch is attempted.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/admin.h"
#include "platform/command_line.h"

namespace varnholt {

namespace {

class Shell32 {
public:
    Shell32() : module_(LoadLibraryW(L"shell32.dll")) {}
    ~Shell32() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    Shell32(const Shell32&) = delete;
    Shell32& operator=(const Shell32&) = delete;

    // The function of that name with the given type, or nullptr.
    template <class Function>
    Function* get(const char* name) const {
        if (module_ == nullptr) return nullptr;
        // Through void(*)(): the one function pointer type that converts to any other unwarned.
        return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

using IsUserAnAdminFn = BOOL WINAPI();
using ShellExecuteWFn = HINSTANCE WINAPI(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using CommandLineToArgvWFn = LPWSTR* WINAPI(LPCWSTR, int*);

// The path of this program's executable, however long.
std::wstring own_executable() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        if (buffer.size() >= 65536) return {};
        buffer.resize(buffer.size() * 2);  // cut short: try again with more room
    }
}

// The working directory, however long.
std::wstring working_directory() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);  // the size needed, terminator included
    }
}

}  // namespace

bool is_admin() {
    const Shell32 shell32;
    auto* test = shell32.get<IsUserAnAdminFn>("IsUserAnAdmin");
    return test != nullptr && test() != 0;
}

std::wstring relaunch_parameters(const wchar_t* command_line) {
    const Shell32 shell32;
    auto* split = shell32.get<CommandLineToArgvWFn>("CommandLineToArgvW");
    if (split == nullptr) return {};
    int count = 0;
    LPWSTR* argv = split(command_line, &count);
    if (argv == nullptr) return {};
    // The program's own path is the file the shell starts, not one of its arguments.
    const std::vector<std::wstring> args(argv + (count > 0 ? 1 : 0), argv + count);
    LocalFree(argv);
    return cmdline::join(args);
}

void run_as_admin(const std::function<void(const ElevatedStart&)>& shell_execute) {
    ElevatedStart start{own_executable(), relaunch_parameters(GetCommandLineW()), working_directory()};
    if (start.file.empty()) return;
    shell_execute(start);
}

void run_as_admin() {
    run_as_admin([](const ElevatedStart& start) {
        const Shell32 shell32;
        auto* execute = shell32.get<ShellExecuteWFn>("ShellExecuteW");
        if (execute == nullptr) return;
        execute(nullptr, L"runas", start.file.c_str(), start.parameters.c_str(),
                start.directory.empty() ? nullptr : start.directory.c_str(), SW_SHOWNORMAL);
    });
}

}  // namespace varnholt
