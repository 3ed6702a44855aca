#pragma once

#include <vector>

#include "bench_context.h"
#include "report.h"

// varnholt-cli's checks and previews beside what they check or preview.
namespace varnholt::bench {

// One container of `files` files, linked in by varnholt-cli: its dry run of the activation
// beside the activation, verify and repair --dry-run beside find -printf '%l' over the same
// links, the dry run of the deactivation beside the deactivation. Counts the file calls when
// `count_calls`; with `memory_goals` the checks' and previews' peak memory is a target.
std::vector<Figure> bench_checks(const BenchContext& ctx, long files, bool count_calls, bool memory_goals);

// `containers` containers of about 2,000 files each, all in the same 224 folders: activate
// --all beside cp -rs, verify beside find -printf '%l', conflicts beside a find listing of the
// containers (from two containers on), deactivate --all beside find's two passes.
std::vector<Figure> bench_shared_folders(const BenchContext& ctx, int containers);

}  // namespace varnholt::bench
