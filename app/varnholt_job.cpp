#include <mutex>

#include "mods/link_job.h"
#include "varnholt.h"

namespace varnholt {

void Varnholt::start_link() { start_job(JobMode::link); }

void Varnholt::start_unlink() { start_job(JobMode::unlink); }

void Varnholt::start_job(JobMode mode) {
    start_worker([this, mode](const std::vector<ContainerRef>& rows) { process(rows, mode); });
}

void Varnholt::start_worker(std::function<void(const std::vector<ContainerRef>&)> work) {
    std::vector<ContainerRef> rows = selected_containers();
    if (rows.empty()) return;
    job_.start([rows = std::move(rows), work = std::move(work)] { work(rows); });
}

void Varnholt::process(std::vector<ContainerRef> items, JobMode mode) {
    JobControl control;
    control.file_step_lock = &job_.file_step_lock();
    run_job(fs_, job_.host(), requests_of(items, mode), control);
}

bool Varnholt::job_active() const { return job_.active(); }

void Varnholt::closeEvent(QCloseEvent* event) {
    if (job_.active()) {
        // No game file is left moved aside without its link: the process ends once the
        // current file's steps are done, without the rest.
        const std::unique_lock between_files = job_.hold_between_files(hooks_.waiting_for_step);
        hooks_.exit(0);
    }
    QMainWindow::closeEvent(event);
}

}  // namespace varnholt
