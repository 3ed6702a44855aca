#include "nearest_font.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace varnholt {

QFont nearest_font(const QString& family, int point_size, bool bold, bool monospace) {
    QFont font(family, point_size, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(monospace ? QFont::TypeWriter : QFont::SansSerif);
    if (monospace && !QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(point_size);
        font.setBold(bold);
    }
    return font;
}

}  // namespace varnholt
