#include "recording_job_host.h"

namespace varnholt::test {

// Keeps only log calls by dropping entries that begin with "max ", "value " or "read ". rfind at
// position 0 tests for the prefix.
std::vector<std::string> RecordingJobHost::log_lines() const {
    std::vector<std::string> lines;
    for (const std::string& call : calls)
        if (call.rfind("max ", 0) != 0 && call.rfind("value ", 0) != 0 && call.rfind("read ", 0) != 0)
            lines.push_back(call);
    return lines;
}

}  // namespace varnholt::test
