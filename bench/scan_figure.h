#pragma once

#include <filesystem>
#include <vector>

#include "bench_context.h"
#include "report.h"

namespace varnholt::bench {

constexpr int scan_containers = 1000;

// 1,000 livery packs of 5 files in `source`, the even ones linked into `game`. Throws
// std::runtime_error when the linking fails.
void make_scan_collection(const std::filesystem::path& source, const std::filesystem::path& game);

// The scan of 1,000 containers of 5 files each, half of them linked, against `find` over
// the same source folder: the scan's figure and find's.
std::vector<Figure> bench_scan(const BenchContext& ctx);

}  // namespace varnholt::bench
