/*
 * Maps each LogLevel to its lower-case name, with "?" for any value outside the enum.
 */
#include "mods/log_level.h"

namespace varnholt {

const char* log_level_name(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "info";
        case LogLevel::success: return "success";
        case LogLevel::warn: return "warn";
        case LogLevel::error: return "error";
        case LogLevel::link: return "link";
    }
    return "?";
}

}  // namespace varnholt
