#include "missing_display.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace varnholt {
namespace {

QtMessageHandler previous_handler = nullptr;

void handle_start_up_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // The only fatal message while the application object is made: no platform could start.
        // A platform named in the environment is what failed, so it is named too.
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr,
                     "varnholt: no display server to show the window on (%s%s%sDISPLAY=%s, WAYLAND_DISPLAY=%s); "
                     "start it in a desktop session, or headless with: xvfb-run -a varnholt\n",
                     platform ? "QT_QPA_PLATFORM=" : "", platform ? platform : "", platform ? ", " : "",
                     display ? display : "", wayland ? wayland : "");
        std::_Exit(3);
    }
    // The platform plugin's own account of the failure precedes the fatal message.
    if (context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0) return;
    if (previous_handler) previous_handler(type, context, text);
}

}  // namespace

void watch_for_missing_display() { previous_handler = qInstallMessageHandler(handle_start_up_message); }

void end_watch_for_missing_display() { qInstallMessageHandler(previous_handler); }

}  // namespace varnholt
