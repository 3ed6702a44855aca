#pragma once

#include <optional>
#include <string>

#include "mods/link_job.h"

namespace varnholt {

// Passes a job's calls on to `host`, all but its closing line ("Vorgang abgeschlossen."),
// which waits for close(): lines that belong to the same job (a check after it) come first.
class ClosingHeldHost final : public JobHost {
public:
    explicit ClosingHeldHost(JobHost& host) : host_(host) {}

    void log(const std::string& message, LogLevel level) override;
    void set_progress_maximum(int maximum) override { host_.set_progress_maximum(maximum); }
    void set_progress_value(int value) override { host_.set_progress_value(value); }
    PairTexts read_pair(PairId pair) override { return host_.read_pair(pair); }
    bool stop_requested() override { return host_.stop_requested(); }

    // Logs the closing line held back, if the job logged one.
    void close();

private:
    JobHost& host_;
    std::optional<std::pair<std::string, LogLevel>> closing_;
};

}  // namespace varnholt
