#pragma once

#include <string>
#include <vector>

#include "bench_context.h"
#include "report.h"

namespace varnholt::bench {

// One run of the contenders over one container.
struct ContenderRun {
    std::string name;  // "10000", "long_10000": part of the figures' names
    long files = 0;
    bool long_texts = false;  // a source folder with a long name: every link text 80 bytes or more
    bool count_calls = false; // count the file calls of every contender once (under strace)
};

// Links the container into an empty game folder with every contender and unlinks it again,
// the contenders' order rotating round by round, round 0 a warm-up that is dropped. Before
// each timed step: sync, the same warm cache for everyone, a pause. After the warm-up round
// every contender's links are counted and checked, and every unlinked game folder; every
// job child must report no trouble in every round.
std::vector<Figure> bench_contenders(const BenchContext& ctx, const ContenderRun& run);

// How the time per file and the peak memory change over the runs' sizes, per contender and step.
std::vector<Figure> scaling_figures(const std::vector<Figure>& figures, const std::vector<long>& sizes);

}  // namespace varnholt::bench
