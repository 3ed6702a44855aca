#include <QApplication>

#include "varnholt.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    varnholt::Varnholt window;
    window.show();
    return app.exec();
}
