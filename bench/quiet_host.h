#pragma once

#include <string>

#include "mods/link_job.h"

namespace varnholt::bench {

// A job host that costs nothing: it answers every pair with the same texts, drops the
// progress and keeps only the count of error lines, so a run that failed cannot pass.
class QuietHost final : public JobHost {
public:
    explicit QuietHost(PairTexts texts) : texts_(std::move(texts)) {}

    void log(const std::string&, LogLevel level) override {
        if (level == LogLevel::error || level == LogLevel::warn) ++troubles;
    }
    void set_progress_maximum(int) override {}
    void set_progress_value(int) override {}
    PairTexts read_pair(PairId) override { return texts_; }

    int troubles = 0;

private:
    PairTexts texts_;
};

}  // namespace varnholt::bench
