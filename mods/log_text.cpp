#include "mods/log_text.h"

#include <cstdio>

namespace varnholt {

// Builds the activity log's text line: a bracketed, zero-padded clock, the level's icon, a space,
// the message and a newline.
const char* log_icon_utf8(LogLevel level) {
    switch (level) {
        case LogLevel::success: return "\u2705";
        case LogLevel::warn: return "\u26a0\ufe0f";
        case LogLevel::error: return "\u274c";
        case LogLevel::link: return "\U0001f517";
        case LogLevel::info: break;
    }
    // Info and any value outside the enum share this icon.
    return "\u2139\ufe0f";
}

std::string log_text_line(int hours, int minutes, int seconds, LogLevel level, std::string_view message) {
    // "[12:05:09] " needs 12 bytes with its terminator; snprintf cuts anything longer.
    char time[16];
    std::snprintf(time, sizeof time, "[%02d:%02d:%02d] ", hours, minutes, seconds);
    std::string line = time;
    line += log_icon_utf8(level);
    line += ' ';
    line += message;
    line += '\n';
    return line;
}

}  // namespace varnholt
