#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include "log_line.h"
#include "ui_thread_call.h"
#include "varnholt.h"

namespace varnholt {

void Varnholt::log(const std::string& msg, LogLevel level) {
    // The line, and its time, are made on the calling thread; only the widget step moves.
    const QString line = log_line(QTime::currentTime(), level, QString::fromStdString(msg));
    on_ui_thread(this, [this, &line] { append_log_line(line); });
}

void Varnholt::append_log_line(const QString& line) {
    // Read-only keeps the user out; text put in through a cursor still goes in.
    QTextCursor end(log_text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(line);
    log_text->verticalScrollBar()->setValue(log_text->verticalScrollBar()->maximum());
}

}  // namespace varnholt
