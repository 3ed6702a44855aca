/*
 * Gives the current process id and the local wall-clock time on Windows and on POSIX, each with
 * its own call. The time is split with the reentrant localtime variant of each platform, and
 * local_time_now formats that same split.
 */
#include "platform/this_process.h"

#include <cstdio>
#include <ctime>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace varnholt {

unsigned long this_process_id() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

std::tm local_clock_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

std::string local_time_now() {
    const std::tm local = local_clock_now();
    char text[80];
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets. The 80-byte buffer leaves
    // room beyond the 19 characters of the usual result.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace varnholt
