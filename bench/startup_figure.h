#pragma once

#include <vector>

#include "bench_context.h"
#include "report.h"

namespace varnholt::bench {

// The window's start over the scan's 1,000 containers, from its exec to its first paint with
// rows, beside a bare Qt Widgets window of the same build from its exec to its first paint,
// and the scan of the same containers in this process: the target is the bare window's time
// times 1.5 plus the scan's.
std::vector<Figure> bench_startup(const BenchContext& ctx);

}  // namespace varnholt::bench
