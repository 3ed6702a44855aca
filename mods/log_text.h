#pragma once

#include <string>
#include <string_view>

#include "mods/log_level.h"

namespace varnholt {

// The icon of a log level, in UTF-8: success ✅, warn ⚠️, error ❌, link 🔗; info, and any
// value outside the enumeration, ℹ️. The window's log shows the same.
const char* log_icon_utf8(LogLevel level);

// One line of the log as the window writes it: "[HH:MM:SS] icon message" and a line break.
std::string log_text_line(int hours, int minutes, int seconds, LogLevel level, std::string_view message);

}  // namespace varnholt
