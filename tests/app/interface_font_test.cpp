#include <QFont>
#include <QStringList>
#include <gtest/gtest.h>

#include "app/nearest_font.h"

namespace varnholt::test {
namespace {

// Wine names its interface font "MS Shell Dlg"; a bare Wine has only the host's fonts, whose
// first in Qt's eyes may be a math font.
TEST(InterfaceFont, KeepsAnInstalledFaceAndOtherwiseTakesTheFirstInstalledStandIn) {
    QFont system(QStringLiteral("MS Shell Dlg"), 8);
    system.setItalic(true);
    const struct {
        QStringList installed;
        QString face;
    } cases[] = {
        {{"Carlito", "DejaVu Math TeX Gyre", "MS Shell Dlg"}, "MS Shell Dlg"},
        {{"DejaVu Math TeX Gyre", "DejaVu Sans", "Liberation Sans", "Tahoma"}, "Tahoma"},
        {{"DejaVu Math TeX Gyre", "DejaVu Sans", "Liberation Sans"}, "Liberation Sans"},
        {{"DejaVu Math TeX Gyre", "DejaVu Sans"}, "DejaVu Sans"},
        {{"DejaVu Math TeX Gyre"}, "MS Shell Dlg"},  // nothing better: the system's font as it is
    };
    for (const auto& c : cases) {
        const QFont font = interface_font(system, c.installed);
        EXPECT_EQ(font.family(), c.face) << c.installed.join(u',').toStdString();
        EXPECT_EQ(font.pointSize(), 8);
        EXPECT_TRUE(font.italic());
    }
}

}  // namespace
}  // namespace varnholt::test
