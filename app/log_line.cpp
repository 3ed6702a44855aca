/*
 * Formats one activity log line: the time, the level's icon as UTF-8 from log_icon_utf8, the
 * message and a closing line break.
 */
#include "log_line.h"

#include "mods/log_text.h"

namespace varnholt {

QString log_icon(LogLevel level) { return QString::fromUtf8(log_icon_utf8(level)); }

QString log_line(QTime time, LogLevel level, const QString& message) {
    return QLatin1Char('[') + time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + log_icon(level) +
           QLatin1Char(' ') + message + QLatin1Char('\n');
}

}  // namespace varnholt
