/*
 * Reduces timing samples to their median, extremes and spread.
 */
#include "timing.h"

#include <algorithm>

namespace varnholt::bench {

Timing summarize(std::vector<double> samples_ms) {
    Timing t;
    t.rounds = static_cast<int>(samples_ms.size());
    // With no samples, every figure stays at zero.
    if (samples_ms.empty()) return t;
    std::sort(samples_ms.begin(), samples_ms.end());
    const std::size_t n = samples_ms.size();
    // An even count averages the middle two: 1, 2, 3, 4 gives 2.5.
    t.median_ms = n % 2 ? samples_ms[n / 2] : (samples_ms[n / 2 - 1] + samples_ms[n / 2]) / 2;
    t.min_ms = samples_ms.front();
    t.max_ms = samples_ms.back();
    t.spread_ms = t.max_ms - t.min_ms;
    return t;
}

}  // namespace varnholt::bench
