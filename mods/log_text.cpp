#include "mods/log_text.h"

#include <cstdio>

namespace varnholt {

const char* log_icon_utf8(std::string_view level) {
    if (level == "success") return "\u2705";
    if (level == "warn") return "\u26a0\ufe0f";
    if (level == "error") return "\u274c";
    if (level == "link") return "\U0001f517";
    return "\u2139\ufe0f";
}

std::string log_text_line(int hours, int minutes, int seconds, std::string_view level, std::string_view message) {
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
