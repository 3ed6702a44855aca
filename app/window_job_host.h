#pragma once

#include <atomic>
#include <string>

#include "mods/link_job.h"

namespace varnholt {

class Varnholt;

// The window as a job sees it: every call is carried out on the UI thread while the job waits,
// but the progress, which the job hands over and goes on.
class WindowJobHost final : public JobHost {
public:
    explicit WindowJobHost(Varnholt& window) : window_(window) {}

    void log(const std::string& message, LogLevel level) override;
    void set_progress_maximum(int maximum) override;
    void set_progress_value(int value) override;
    PairTexts read_pair(PairId id) override;

private:
    Varnholt& window_;
    // The latest value, and whether a call to show it is on its way: one at a time, which
    // takes whatever value is latest when it runs.
    std::atomic<int> progress_{0};
    std::atomic<bool> progress_posted_{false};
};

}  // namespace varnholt
