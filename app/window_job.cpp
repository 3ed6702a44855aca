#include "window_job.h"

#include <QTimer>
#include <thread>
#include <utility>

#include "ui_thread_call.h"
#include "varnholt.h"

namespace varnholt {

WindowJob::WindowJob(Varnholt& window, std::atomic<bool>& is_running)
    : window_(window), is_running_(is_running), host_(window) {}

void WindowJob::start(JobLock folders, std::function<void()> work) {
    if (active_) {
        window_.log("Ein Vorgang läuft bereits.", LogLevel::warn);
        return;
    }
    active_ = true;
    folders_ = std::move(folders);
    // Detached: the job does not keep the process alive (see Varnholt::closeEvent).
    std::thread([this, work = std::move(work)] {
        is_running_ = true;
        work();
        end();
    }).detach();
}

void WindowJob::end() {
    host_.set_progress_value(0);
    is_running_ = false;
    on_ui_thread(&window_, [this] {
        QTimer::singleShot(200, &window_, [window = &window_] { window->refresh_all(); });
        folders_ = {};  // let go before a new job may start
        active_ = false;
    });
    // From here on the window may go: the worker touches nothing of it any more.
}

std::unique_lock<std::mutex> WindowJob::hold_between_files(const std::function<void()>& waiting) {
    // The job holds this lock for the steps of one file or one folder removal, and never while
    // it waits for the UI thread, so taking it waits at most for the current one.
    std::unique_lock lock(file_step_lock_, std::try_to_lock);
    if (!lock.owns_lock()) {
        waiting();
        lock.lock();
    }
    return lock;
}

}  // namespace varnholt
