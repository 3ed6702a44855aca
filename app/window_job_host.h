#pragma once

#include <string>

#include "mods/link_job.h"

namespace varnholt {

class Varnholt;

// The window as a job sees it: every call is carried out on the UI thread while the job waits.
class WindowJobHost final : public JobHost {
public:
    explicit WindowJobHost(Varnholt& window) : window_(window) {}

    void log(const std::string& message, LogLevel level) override;
    void set_progress_maximum(int maximum) override;
    void set_progress_value(int value) override;
    PairTexts read_pair(PairId id) override;

private:
    Varnholt& window_;
};

}  // namespace varnholt
