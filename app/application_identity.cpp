#include "application_identity.h"

#include <QApplication>
#include <QIcon>
#include <QString>

namespace varnholt {

void set_application_identity() {
    QIcon icon;
    // The sizes rendered from the icon's art, compiled into the program (see app/CMakeLists.txt).
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/varnholt-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("varnholt"));
}

}  // namespace varnholt
