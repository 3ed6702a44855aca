#include <mutex>

#include "mods/job_lock.h"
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
    std::vector<std::string> destinations;
    for (const ContainerRef& row : rows) destinations.push_back(var(path_pair(row.pair).destination_key).utf8());
    start_locked(std::move(destinations), [rows = std::move(rows), work = std::move(work)] { work(rows); });
}

void Varnholt::start_locked(std::vector<std::string> destinations, std::function<void()> work) {
    if (job_.active()) {
        log("Ein Vorgang läuft bereits.", LogLevel::warn);
        return;
    }
    // The game folders, as the job will read them, held from before it plans until it has
    // ended: a job of another window or of the command line is refused meanwhile, and this one
    // is refused, with the warning that says who works there, while one of them runs.
    JobLock taken = lock_job_folders(fs_, destinations, record_folder(fs_, record_->path()), "varnholt");
    if (taken.refusal) {
        log(taken.refusal->text, taken.refusal->level);
        return;
    }
    job_.start(std::move(taken), std::move(work));
}

void Varnholt::process(std::vector<ContainerRef> items, JobMode mode) {
    JobControl control;
    control.file_step_lock = &job_.file_step_lock();
    control.journal = record_.get();
    record_->reload();
    // Without a record yet, what the list shows as active is taken as active.
    if (!record_->known()) record_->guess(list_containers(fs_, read_path_texts(job_.host())));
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
