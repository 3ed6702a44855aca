#pragma once

#include <vector>

#include "bench_context.h"
#include "report.h"

namespace varnholt::bench {

// One container of 20,000 files in 400 folders: linked into an empty game folder against
// `cp -rs`, linked over a game folder that has one file in ten already against
// `cp -rs --backup`, and unlinked against the two `find -delete` runs.
std::vector<Figure> bench_link_jobs(const BenchContext& ctx);

// Peak memory of a link and an unlink job over 1,000 and over 100,000 files, each in a
// child process of its own.
std::vector<Figure> bench_job_memory(const BenchContext& ctx);

}  // namespace varnholt::bench
