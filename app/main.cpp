#include <QApplication>

#include "application_identity.h"
#include "first_paint_report.h"
#include "missing_display.h"
#include "varnholt.h"

int main(int argc, char** argv) {
    // The toolkit gets the program's name alone: neither it nor the program reads an option
    // (-platformpluginpath and its kind would load code of the caller's choosing). The
    // elevated relaunch passes the arguments on from the process's own command line.
    int toolkit_argc = argc > 0 ? 1 : 0;
    varnholt::watch_for_missing_display();
    QApplication app(toolkit_argc, argv);
    varnholt::end_watch_for_missing_display();
    varnholt::set_application_identity();
    varnholt::Varnholt window;
    varnholt::report_first_rows_paint(window.widgets().tree);
    window.show();
    return app.exec();
}
