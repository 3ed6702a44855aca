#pragma once

#include <QString>
#include <QTime>

#include "mods/log_level.h"

namespace varnholt {

// The icon of a log level, as log_icon_utf8 gives it.
QString log_icon(LogLevel level);

// One line of the activity log: "[HH:MM:SS] icon message" and a line break.
QString log_line(QTime time, LogLevel level, const QString& message);

}  // namespace varnholt
