#include "nearest_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace varnholt {

namespace {

QFont sized(QFont font, int point_size, bool bold) {
    font.setPointSize(point_size);
    font.setBold(bold);
    return font;
}

// The first installed face that really is fixed-pitch: the system's own fixed font first,
// then any other. Which face fontconfig hands out for "monospace" depends on what is
// installed, and it is not always fixed-pitch in Qt's eyes.
QFont fixed_pitch_font(int point_size, bool bold) {
    const QFont system = sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), point_size, bold);
    if (QFontInfo(system).fixedPitch()) return system;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family)) continue;
        const QFont font(family, point_size, bold ? QFont::Bold : QFont::Normal);
        if (QFontInfo(font).fixedPitch()) return font;
    }
    return system;
}

}  // namespace

QFont nearest_font(const QString& family, int point_size, bool bold, bool monospace) {
    QFont font(family, point_size, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(monospace ? QFont::TypeWriter : QFont::SansSerif);
    if (monospace && !QFontInfo(font).fixedPitch()) return fixed_pitch_font(point_size, bold);
    return font;
}

QFont interface_font(const QFont& system, const QStringList& installed) {
    if (installed.contains(system.family())) return system;
    for (const char* face : {"Segoe UI", "Tahoma", "Microsoft Sans Serif", "Arial", "Liberation Sans", "DejaVu Sans",
                             "Noto Sans"}) {
        const QString family = QString::fromLatin1(face);
        if (!installed.contains(family)) continue;
        QFont font = system;
        font.setFamily(family);
        return font;
    }
    return system;
}

}  // namespace varnholt
