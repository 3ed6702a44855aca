#pragma once

#include <vector>

#include "bench_context.h"
#include "report.h"

namespace varnholt::bench {

// The import of a zip of 5,000 files (about 200 MB, the files partly compressible) into a
// source folder, by the core in a child of its own and by varnholt-cli when it was built,
// against unzip -q of the same zip into the same disk, with and without a sync after it (the
// import puts its files on the disk before the container is there).
std::vector<Figure> bench_import(const BenchContext& ctx);

}  // namespace varnholt::bench
