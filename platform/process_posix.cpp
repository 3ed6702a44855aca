#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"

namespace varnholt {

long current_process_id() { return static_cast<long>(::getpid()); }

bool process_running(long id) {
    if (id <= 0) return false;
    // Signal 0 only asks whether the process is there; EPERM: there, but another user's.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

}  // namespace varnholt
