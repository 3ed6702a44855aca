#pragma once

#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <string>

#include "mods/link_job.h"
#include "varnholt.h"

namespace varnholt {

// Runs `work` on the thread of `context` and returns once it is done.
template <typename Work>
void on_ui_thread(QObject* context, Work work) {
    if (QThread::currentThread() == context->thread())
        work();
    else
        QMetaObject::invokeMethod(context, std::move(work), Qt::BlockingQueuedConnection);
}

// The window as a job sees it: every call is carried out on the UI thread while the job waits.
class WindowJobHost final : public JobHost {
public:
    explicit WindowJobHost(Varnholt& window) : window_(window) {}

    void log(const std::string& message, const std::string& level) override { window_.log(message, level); }

    void set_progress_maximum(int maximum) override {
        on_ui_thread(&window_, [this, maximum] { window_.progress->setMaximum(maximum); });
    }

    void set_progress_value(int value) override {
        on_ui_thread(&window_, [this, value] {
            // Files added to a container after planning take the count past the planned total;
            // the bar ignores a value above its maximum, so the maximum follows the count.
            if (value > window_.progress->maximum()) window_.progress->setMaximum(value);
            window_.progress->setValue(value);
        });
    }

    PairTexts read_pair(const std::string& category) override {
        const PathPair& pair = category == PATH_PAIRS[0].category ? PATH_PAIRS[0] : PATH_PAIRS[1];
        PairTexts texts;
        on_ui_thread(&window_, [&] {
            texts = {window_.var(pair.source_key).utf8(), window_.var(pair.destination_key).utf8()};
        });
        return texts;
    }

private:
    Varnholt& window_;
};


}  // namespace varnholt
