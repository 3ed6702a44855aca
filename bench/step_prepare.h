#pragma once

#include <filesystem>
#include <vector>

#include "bench_context.h"

namespace varnholt::bench {

// Brings the machine to the same state before every timed step: writes everything out
// (sync, so that no contender pays for the previous one's write-back or discards), makes
// the folders the step reads equally warm for every contender (one walk that looks at every
// entry without following links) or, with --cold, drops the page cache instead, then pauses
// settle_ms. Throws std::runtime_error when the cache cannot be dropped.
void prepare_timed_step(const BenchContext& ctx, const std::vector<std::filesystem::path>& reads);

}  // namespace varnholt::bench
