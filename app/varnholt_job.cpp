#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <thread>

#include "mods/link_job.h"
#include "mods/mod_scan.h"
#include "varnholt.h"

namespace varnholt {

namespace {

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

}  // namespace

void Varnholt::start_link() { start_job("link"); }

void Varnholt::start_unlink() { start_job("unlink"); }

void Varnholt::start_job(const std::string& mode) {
    std::vector<std::string> rows = selected_row_ids();
    if (rows.empty()) return;
    if (job_active_.exchange(true)) {
        log("Ein Vorgang läuft bereits.", "warn");
        return;
    }
    // Detached: the job does not keep the process alive (see closeEvent).
    std::thread([this, rows = std::move(rows), mode] { process(rows, mode); }).detach();
}

void Varnholt::process(std::vector<std::string> items, std::string mode) {
    is_running = true;
    WindowJobHost host(*this);
    run_job(fs_, host, items, mode == "link" ? JobMode::link : JobMode::unlink, &file_step_lock_);
    host.set_progress_value(0);
    is_running = false;
    on_ui_thread(this, [this] { QTimer::singleShot(200, this, [this] { refresh_all(); }); });
    job_active_ = false;
}

bool Varnholt::job_active() const { return job_active_; }

void Varnholt::closeEvent(QCloseEvent* event) {
    if (job_active_) {
        // The job holds this lock for the steps of one file or one folder removal, and never
        // while it waits for this thread, so taking it waits at most for the current one: no
        // game file is left moved aside without its link. Then the process ends without the rest.
        const std::lock_guard steps_done(file_step_lock_);
        hooks_.exit(0);
    }
    QMainWindow::closeEvent(event);
}

}  // namespace varnholt
