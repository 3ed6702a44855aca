#pragma once

#include <vector>

#include "bench_context.h"
#include "report.h"

namespace varnholt::bench {

// The scan of 1,000 containers of 5 files each, half of them linked, against `find` over
// the same source folder: the scan's figure and find's.
std::vector<Figure> bench_scan(const BenchContext& ctx);

}  // namespace varnholt::bench
