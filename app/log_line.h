#pragma once

#include <QString>
#include <QTime>
#include <string_view>

namespace varnholt {

// The icon of a log level: "success", "warn", "error", "link"; every other level gets "ℹ️".
QString log_icon(std::string_view level);

// One line of the activity log: "[HH:MM:SS] icon message" and a line break.
QString log_line(QTime time, std::string_view level, const QString& message);

}  // namespace varnholt
