/*
 * Flushes, warms or drops the cache, then settles before each timed step.
 */
#include "step_prepare.h"

#include <ftw.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace varnholt::bench {

namespace {

// Returning 0 lets nftw go on; the walk only has to touch every entry.
int look_at(const char*, const struct stat*, int, struct FTW*) { return 0; }

void drop_page_cache() {
    std::ofstream control("/proc/sys/vm/drop_caches");
    control << "3\n";
    control.flush();
    // Opening or writing fails without root, and either failure leaves the stream failed.
    if (!control) throw std::runtime_error("--cold: cannot drop the page cache (needs root)");
}

}  // namespace

void prepare_timed_step(const BenchContext& ctx, const std::vector<std::filesystem::path>& reads) {
    ::sync();
    if (ctx.cold) {
        drop_page_cache();
    } else {
        for (const std::filesystem::path& folder : reads)
            if (std::filesystem::exists(folder)) ::nftw(folder.c_str(), look_at, 64, FTW_PHYS);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ctx.settle_ms));
}

}  // namespace varnholt::bench
