#pragma once

#include <vector>

#include "bench_context.h"
#include "report.h"

namespace varnholt::bench {

// Switching between two sets of `containers` containers of `files` files each: the set switch
// (one job) against the two plain jobs that do the same (the first set deactivated, then the
// second activated), both with the activation record, in both directions, rounds alternating
// which goes first. After every step the game folder holds exactly the links of the set
// switched to.
std::vector<Figure> bench_set_switch(const BenchContext& ctx, int containers, int files);

}  // namespace varnholt::bench
