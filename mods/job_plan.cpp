#include "mods/job_plan.h"

#include <unordered_set>

#include "mods/foresight_file_system.h"
#include "mods/job_journal.h"
#include "platform/win_path.h"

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
    Recorder(const std::function<void(const PlanStep&)>& each, ForesightFileSystem& picture,
             std::unordered_set<const Container*> last_of_folder)
        : each_(each), picture_(picture), last_of_folder_(std::move(last_of_folder)) {}
    void step(const Container& container, const std::string& path, const Step& step, const Container* owner) override {
        each_({&container, path, step, owner});
    }
    // A container that no later one of the job shares its game folder with never looks at a
    // folder again once its walk has left it, but for a deactivation's clean-up: the picture
    // of it can go (or all but what the clean-up asks), so that the dry run's memory follows
    // the folders open, not the files.
    void folder_done(const Container& container, JobMode mode, const std::string& target_folder) override {
        if (last_of_folder_.count(&container) == 0) return;
        if (mode == JobMode::link)
            picture_.forget(target_folder);
        else
            picture_.settle(target_folder);
    }

private:
    const std::function<void(const PlanStep&)>& each_;
    ForesightFileSystem& picture_;
    const std::unordered_set<const Container*> last_of_folder_;
};

// The containers of the entries that no later entry shares a game folder with.
std::unordered_set<const Container*> last_of_their_game_folder(const std::vector<JobEntry>& entries) {
    std::unordered_set<const Container*> last;
    std::unordered_set<std::string> later;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        if (later.insert(winpath::normalise(e->container->destination)).second) last.insert(e->container);
    // A container the job names twice meets its own folders again.
    std::unordered_set<const Container*> seen;
    for (const JobEntry& e : entries)
        if (!seen.insert(e.container).second) last.erase(e.container);
    return last;
}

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
    Recorder recorder(each, picture, last_of_their_game_folder(entries));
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
