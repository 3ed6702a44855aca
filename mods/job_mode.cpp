/*
 * Gives each job mode its name, with "?" for any other value.
 */
#include "mods/job_mode.h"

namespace varnholt {

const char* mode_name(JobMode mode) {
    switch (mode) {
        case JobMode::link: return "link";
        case JobMode::unlink: return "unlink";
    }
    return "?";
}

}  // namespace varnholt
