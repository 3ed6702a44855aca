#pragma once

#include <chrono>
#include <vector>

namespace varnholt::bench {

// The median of a set of timings and its spread, in milliseconds.
struct Timing {
    double median_ms = 0;
    double min_ms = 0;
    double max_ms = 0;
    double spread_ms = 0;  // max_ms - min_ms
    int rounds = 0;
};

Timing summarize(std::vector<double> samples_ms);

// Runs `work` once and returns its wall-clock time in milliseconds.
template <typename Work>
double time_ms(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace varnholt::bench
