#include <QTimer>
#include <mutex>
#include <thread>

#include "mods/job_lock.h"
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
    if (!lock_game_folders(rows)) {
        job_active_ = false;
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

// The game folders of the rows' pairs, as the job will read them, held from before it plans
// until it has ended: a job of another window or of the command line is refused meanwhile,
// and this one is refused, with the warning that says who works there, while one of them runs.
bool Varnholt::lock_game_folders(const std::vector<ContainerRef>& rows) {
    std::vector<std::string> destinations;
    for (const ContainerRef& row : rows) destinations.push_back(var(path_pair(row.pair).destination_key).utf8());
    JobLock taken = lock_job_folders(fs_, destinations, "varnholt");
    if (taken.refusal) {
        log(taken.refusal->text, taken.refusal->level);
        return false;
    }
    job_lock_ = std::move(taken.lock);
    return true;
}

void Varnholt::end_worker(JobHost& host) {
    host.set_progress_value(0);
    is_running = false;
    on_ui_thread(this, [this] { QTimer::singleShot(200, this, [this] { refresh_all(); }); });
    job_lock_ = {};  // let go before a new job may start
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
