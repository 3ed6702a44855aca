#include "timing.h"

#include <algorithm>

namespace varnholt::bench {

Timing summarize(std::vector<double> samples_ms) {
    Timing t;
    t.rounds = static_cast<int>(samples_ms.size());
    if (samples_ms.empty()) return t;
    std::sort(samples_ms.begin(), samples_ms.end());
    const std::size_t n = samples_ms.size();
    t.median_ms = n % 2 ? samples_ms[n / 2] : (samples_ms[n / 2 - 1] + samples_ms[n / 2]) / 2;
    t.spread_ms = samples_ms.back() - samples_ms.front();
    return t;
}

}  // namespace varnholt::bench
