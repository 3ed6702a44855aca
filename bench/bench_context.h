#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace varnholt::bench {

// What every benchmark of one run shares.
struct BenchContext {
    std::filesystem::path work;  // the temporary folder all fixtures lie in
    std::string self;            // this program, started again as the core job's child
    std::string window;          // the window's benchmark program, empty when it was not built
    std::string cli;             // varnholt-cli of the same build, empty when it was not built
    std::string app;             // the window's own program, empty when it was not built
    std::string bare_window;     // a bare Qt window of the same build, empty when it was not built
    int rounds = 5;              // timed rounds per figure, after one untimed warm-up round
    bool count_calls = false;    // strace is there
    std::vector<long> sizes{10000, 100000};  // files per container, one run each
    long long_files = 10000;     // files of the run with long link texts; 0: none
    long stow_max_files = 100000;  // stow is left out above this (it takes minutes per round)
    int settle_ms = 200;         // the pause after the sync before each timed step
    bool cold = false;           // drop the page cache before each timed step instead of warming
    std::vector<int> shared_counts{1, 50};  // containers of each run whose containers share folders

    // A scratch file for strace's summary.
    std::string trace_file() const { return (work / "strace.txt").string(); }
};

}  // namespace varnholt::bench
