/*
 * Only while the environment variable is set, attaches a filter to the list's viewport that
 * reports the time of the first paint with rows and then ends the application.
 */
#include "first_paint_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace varnholt {

namespace {

class FirstRowsPaint final : public QObject {
public:
    explicit FirstRowsPaint(QTreeWidget* tree) : QObject(tree), tree_(tree) { tree->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Paints of an empty list are passed over, and reported_ lets only the first paint with
        // rows schedule a report.
        if (event->type() != QEvent::Paint || reported_ || tree_->topLevelItemCount() == 0) return false;
        reported_ = true;
        // Queued, so that it runs once this paint is done.
        QTimer::singleShot(0, this, [this] {
            // The steady clock's count, not wall-clock time.
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
            std::printf("first_rows_paint_ns=%lld rows=%d\n", static_cast<long long>(ns), tree_->topLevelItemCount());
            // Flushed at once so that the line reaches a pipe, since the application quits right
            // after.
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        return false;
    }

private:
    QTreeWidget* tree_;
    bool reported_ = false;
};

}  // namespace

void report_first_rows_paint(QTreeWidget* tree) {
    if (std::getenv("VARNHOLT_REPORT_FIRST_ROWS_PAINT") == nullptr) return;
    new FirstRowsPaint(tree);
}

}  // namespace varnholt
