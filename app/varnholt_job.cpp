#include <QTimer>
#include <mutex>
#include <thread>

#include "mods/link_job.h"
#include "mods/mod_scan.h"
#include "varnholt.h"
#include "window_job_host.h"

namespace varnholt {

void Varnholt::start_link() { start_job(JobMode::link); }

void Varnholt::start_unlink() { start_job(JobMode::unlink); }

void Varnholt::start_job(JobMode mode) {
    start_worker([this, mode](const std::vector<ContainerRef>& rows) { process(rows, mode); });
}

void Varnholt::start_worker(std::function<void(const std::vector<ContainerRef>&)> work) {
    std::vector<ContainerRef> rows = selected_containers();
    if (rows.empty()) return;
    if (job_active_.exchange(true)) {
        log("Ein Vorgang läuft bereits.", LogLevel::warn);
        return;
    }
    // Detached: the job does not keep the process alive (see closeEvent).
    std::thread([rows = std::move(rows), work = std::move(work)] { work(rows); }).detach();
}

void Varnholt::process(std::vector<ContainerRef> items, JobMode mode) {
    is_running = true;
    WindowJobHost host(*this);
    JobControl control;
    control.file_step_lock = &file_step_lock_;
    run_job(fs_, host, requests_of(items, mode), control);
    end_worker(host);
}

void Varnholt::end_worker(JobHost& host) {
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
        std::unique_lock steps_done(file_step_lock_, std::try_to_lock);
        if (!steps_done.owns_lock()) {
            hooks_.waiting_for_step();
            steps_done.lock();
        }
        hooks_.exit(0);
    }
    QMainWindow::closeEvent(event);
}

}  // namespace varnholt
