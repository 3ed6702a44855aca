#pragma once

namespace varnholt {

// The kind of a line of the activity log; each kind has its icon (see log_icon_utf8).
enum class LogLevel { info, success, warn, error, link };

// "info", "success", "warn", "error" or "link".
const char* log_level_name(LogLevel level);

}  // namespace varnholt
