#include <QApplication>

#include "application_identity.h"
#include "missing_display.h"
#include "varnholt.h"

int main(int argc, char** argv) {
    varnholt::watch_for_missing_display();
    QApplication app(argc, argv);
    varnholt::end_watch_for_missing_display();
    varnholt::set_application_identity();
    varnholt::Varnholt window;
    window.show();
    return app.exec();
}
