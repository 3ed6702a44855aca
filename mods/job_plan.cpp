#include "mods/job_plan.h"

#include "mods/foresight_file_system.h"
#include "mods/job_journal.h"

namespace varnholt {

namespace {

// A dry run tells nobody anything on the way and never stops.
class SilentHost final : public JobHost {
public:
    void log(const std::string&, LogLevel) override {}
    void set_progress_maximum(int) override {}
    void set_progress_value(int) override {}
    PairTexts read_pair(PairId) override { return {}; }
};

class Recorder final : public StepObserver {
public:
    explicit Recorder(const std::function<void(const PlanStep&)>& each) : each_(each) {}
    void step(const Container& container, const std::string& path, const Step& step, const Container* owner) override {
        each_({&container, path, step, owner});
    }

private:
    const std::function<void(const PlanStep&)>& each_;
};

// The record as the job would change it, in memory only.
class ForesightJournal final : public JobJournal {
public:
    explicit ForesightJournal(ActivationRecord record) : record_(std::move(record)) {}
    const ActivationRecord& record() const override { return record_; }
    void job_started(const std::vector<JobEntry>&) override { record_.job_began({}); }
    void container_done(const JobEntry& entry) override { record_.container_finished(*entry.container, entry.mode); }
    void job_ended() override { record_.job_ended(); }

private:
    ActivationRecord record_;
};

}  // namespace

void plan_job(FileSystem& fs, const ContainerList& all, const std::vector<JobEntry>& entries,
              const std::function<void(const PlanStep&)>& each, const ActivationRecord* record) {
    ForesightFileSystem picture(fs);
    SilentHost host;
    Recorder recorder(each);
    std::optional<ForesightJournal> journal;
    if (record) journal.emplace(*record);
    JobControl control;
    control.observer = &recorder;
    control.journal = journal ? &*journal : nullptr;
    run_job(picture, host, all, entries, control);
}

std::vector<PlanStep> plan_job(FileSystem& fs, const ContainerList& all, const std::vector<JobEntry>& entries,
                               const ActivationRecord* record) {
    std::vector<PlanStep> steps;
    plan_job(fs, all, entries, [&steps](const PlanStep& s) { steps.push_back(s); }, record);
    return steps;
}

std::vector<JobEntry> entries_of(const std::vector<const Container*>& selected, JobMode mode) {
    std::vector<JobEntry> entries;
    entries.reserve(selected.size());
    for (const Container* c : selected) entries.push_back({c, mode});
    return entries;
}

}  // namespace varnholt
