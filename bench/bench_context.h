#pragma once

#include <filesystem>
#include <string>

namespace varnholt::bench {

// What every benchmark of one run shares.
struct BenchContext {
    std::filesystem::path work;  // the temporary folder all fixtures lie in
    std::string self;            // this program, started again for the counted child runs
    int rounds = 7;              // timed rounds per figure, after one untimed warm-up round
    bool count_calls = false;    // strace is there

    // A scratch file for strace's summary.
    std::string trace_file() const { return (work / "strace.txt").string(); }
};

}  // namespace varnholt::bench
