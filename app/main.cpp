#include <QApplication>

#include "varnholt.h"

int main(int argc, char** argv) {
    // The toolkit gets the program's name alone: neither it nor the program reads an option
    // (-platformpluginpath and its kind would load code of the caller's choosing). The
    // elevated relaunch passes the arguments on from the process's own command line.
    int toolkit_argc = argc > 0 ? 1 : 0;
    QApplication app(toolkit_argc, argv);
    varnholt::Varnholt window;
    window.show();
    return app.exec();
}
