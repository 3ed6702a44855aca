#include "window_job_host.h"

#include <QProgressBar>

#include "settings/path_table.h"
#include "ui_thread_call.h"
#include "varnholt.h"

namespace varnholt {

// The line, with its time, is made here on the worker; Varnholt::log moves only the widget step.
void WindowJobHost::log(const std::string& message, LogLevel level) { window_.log(message, level); }

void WindowJobHost::set_progress_maximum(int maximum) {
    on_ui_thread(&window_, [this, maximum] { window_.widgets().progress->setMaximum(maximum); });
}

void WindowJobHost::set_progress_value(int latest) {
    progress_ = latest;
    if (progress_posted_.exchange(true)) return;
    // The host lives as long as the window, and a call whose window went is dropped.
    post_to_ui_thread(&window_, [this] {
        progress_posted_ = false;
        const int value = progress_;
        // Files added to a container after planning take the count past the planned total;
        // the bar ignores a value above its maximum, so the maximum follows the count.
        QProgressBar& progress = *window_.widgets().progress;
        if (value > progress.maximum()) progress.setMaximum(value);
        progress.setValue(value);
    });
}

PairTexts WindowJobHost::read_pair(PairId id) {
    const PathPair& pair = path_pair(id);
    PairTexts texts;
    on_ui_thread(&window_, [&] {
        texts = {window_.var(pair.source_key).utf8(), window_.var(pair.destination_key).utf8()};
    });
    return texts;
}

}  // namespace varnholt
