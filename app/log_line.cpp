#include "log_line.h"

namespace varnholt {

QString log_icon(std::string_view level) {
    if (level == "success") return QStringLiteral("✅");
    if (level == "warn") return QStringLiteral("⚠️");
    if (level == "error") return QStringLiteral("❌");
    if (level == "link") return QStringLiteral("🔗");
    return QStringLiteral("ℹ️");
}

QString log_line(QTime time, std::string_view level, const QString& message) {
    return QLatin1Char('[') + time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + log_icon(level) +
           QLatin1Char(' ') + message + QLatin1Char('\n');
}

}  // namespace varnholt
