#pragma once

#include <vector>

#include "bench_context.h"
#include "report.h"

namespace varnholt::bench {

// A container of `files` files linked over a game folder that has one file in ten already
// (so backups happen) by the core job against `cp -rs --backup=simple --suffix=.orig`, and
// unlinked again by the core job, which puts the game's files back. Rounds alternate as in
// bench_contenders; the links, backups and restored files are checked after every round.
std::vector<Figure> bench_backups(const BenchContext& ctx, long files);

}  // namespace varnholt::bench
