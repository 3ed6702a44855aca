#pragma once

#include <string>
#include <string_view>

namespace varnholt {

// The icon of a log level, in UTF-8: "success" ✅, "warn" ⚠️, "error" ❌, "link" 🔗; every
// other level ℹ️. The same as the window's log.
const char* log_icon_utf8(std::string_view level);

// One line of the log as the window writes it: "[HH:MM:SS] icon message" and a line break.
std::string log_text_line(int hours, int minutes, int seconds, std::string_view level, std::string_view message);

}  // namespace varnholt
