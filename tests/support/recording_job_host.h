#pragma once

#include <map>
#include <string>
#include <vector>

#include "mods/link_job.h"

namespace varnholt::test {

// A job host that answers with fixed path texts and records every call in order:
// "link: Link Mod: A", "max 25", "value 10", ...
class RecordingJobHost final : public JobHost {
public:
    std::map<std::string, PairTexts> pairs;  // by category label
    std::vector<std::string> calls;
    int stop_after = -1;  // when not negative: asked for a stop this many times, it says yes

    void log(const std::string& message, LogLevel level) override {
        calls.push_back(log_level_name(level) + std::string(": ") + message);
    }
    void set_progress_maximum(int maximum) override { calls.push_back("max " + std::to_string(maximum)); }
    void set_progress_value(int value) override { calls.push_back("value " + std::to_string(value)); }
    PairTexts read_pair(PairId pair) override {
        const std::string category(path_pair(pair).category);
        calls.push_back("read " + category);
        return pairs[category];
    }

    bool stop_requested() override { return stop_after >= 0 && stop_after-- == 0; }

    // The log calls alone.
    std::vector<std::string> log_lines() const;
};

}  // namespace varnholt::test
