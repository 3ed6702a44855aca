#include <windows.h>

#include "platform/process.h"

namespace varnholt {

long current_process_id() { return static_cast<long>(GetCurrentProcessId()); }

bool process_running(long id) {
    if (id <= 0) return false;
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    // Access denied: there, but out of reach; an invalid parameter: no such process.
    if (h == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
}

}  // namespace varnholt
