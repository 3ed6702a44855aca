/*
 * Times the window's start beside a bare Qt window and an in-process scan over one generated
 * collection, and turns the three into figures. bench_startup writes the collection and a
 * varnholt.json, sets the variable that makes the window report its first painted rows, and works
 * in that folder throughout. Each round prepares the cache before every step, alternates the order
 * of the steps, and drops round 0. The window's figure then gets a goal built from the other two
 * medians.
 */
#include "startup_figure.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "child_modes.h"
#include "child_process.h"
#include "mods/mod_scan.h"
#include "scan_figure.h"
#include "step_prepare.h"
#include "timing.h"

namespace varnholt::bench {

namespace {

namespace fs = std::filesystem;

double steady_ms_now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The time from just before the program's start to the moment it printed under `key`, and its peak memory.
struct StartRun {
    double ms = 0;
    long peak_rss_kb = 0;
};

StartRun started(const std::string& program, const std::string& key) {
    const double before = steady_ms_now();
    const MeasuredRun run = run_measured({program});
    const double at = child_number(run.output, key);
    // A negative number is taken as the key being absent from the output.
    if (at < 0) throw std::runtime_error(program + " did not report its first paint: " + run.output);
    // The child's reading is in nanoseconds on the steady clock: 5,000,250,000,000 ns is 5,000,250
    // ms, and with `before` at 5,000,000 ms the start took 250 ms. The peak memory is the child's.
    return {at / 1e6 - before, run.max_rss_kb};
}

// Runs in `folder` (the window reads varnholt.json from the folder it was started in).
class WorkingFolder {
public:
    // The constructor remembers the current folder and the destructor returns to it, so leaving by
    // return or by exception restores it.
    explicit WorkingFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path before_;
};

}  // namespace

std::vector<Figure> bench_startup(const BenchContext& ctx) {
    const fs::path folder = ctx.work / "start";
    const fs::path source = folder / "src";
    const fs::path game = folder / "game";
    make_scan_collection(source, game);
    for (const char* f : {"root_src", "root_game"}) fs::create_directories(folder / f);
    std::ofstream(folder / "varnholt.json") << "{\n    \"src_sg\": \"" << source.string() << "\",\n    \"dst_sg\": \""
                                            << game.string() << "\",\n    \"src_root\": \""
                                            << (folder / "root_src").string() << "\",\n    \"dst_root\": \""
                                            << (folder / "root_game").string() << "\"\n}\n";
    ::setenv("VARNHOLT_REPORT_FIRST_ROWS_PAINT", "1", 1);
    // Entered only once the settings file exists, so every start below reads that file.
    const WorkingFolder in_folder(folder);

    std::vector<double> window_ms, bare_ms, scan_ms;
    long window_rss = 0, bare_rss = 0;
    // Round 0 is the warm-up and rounds 1 to 3 × ctx.rounds are kept: with ctx.rounds at 5 the
    // loop runs 16 times and keeps 15 samples of each.
    const int rounds = 3 * ctx.rounds;  // a start is short
    for (int round = 0; round <= rounds; ++round) {
        StartRun w, b;
        double s = 0;
        const auto window = [&] {
            // Each of the three steps first brings the cache to the same state, so none profits
            // from the step before it.
            prepare_timed_step(ctx, {source, game});
            w = started(ctx.app, "first_rows_paint_ns");
        };
        const auto bare = [&] {
            prepare_timed_step(ctx, {source, game});
            b = started(ctx.bare_window, "first_paint_ns");
        };
        const auto scan = [&] {
            prepare_timed_step(ctx, {source, game});
            std::vector<ModRow> rows;
            s = time_ms([&] { rows = scan_source(native_file_system(), PairId::saved_games, source.string(), game.string()); });
            // A scan that returns a different number of rows than the collection's containers
            // would time different work, so the run stops.
            if (rows.size() != static_cast<std::size_t>(scan_containers)) throw std::runtime_error("the scan missed rows");
        };
        // Even rounds run window, bare, scan and odd rounds run the reverse, so no contender
        // always goes first.
        if (round % 2 == 0) {
            window(), bare(), scan();
        } else {
            scan(), bare(), window();
        }
        if (round == 0) continue;
        window_ms.push_back(w.ms);
        bare_ms.push_back(b.ms);
        scan_ms.push_back(s);
        window_rss = std::max(window_rss, w.peak_rss_kb);
        bare_rss = std::max(bare_rss, b.peak_rss_kb);
    }
    ::unsetenv("VARNHOLT_REPORT_FIRST_ROWS_PAINT");
    fs::remove_all(folder);

    const std::string group = "start " + std::to_string(scan_containers);
    const auto figure = [&](const char* name, const char* label, const std::vector<double>& ms, long rss) {
        Figure f;
        f.name = std::string("start_") + std::to_string(scan_containers) + "_" + name;
        f.group = group;
        f.contender = label;
        f.timing = summarize(ms);
        f.units = scan_containers;
        f.per = "container";
        // The scan runs in this process and passes 0, so its figure carries no peak memory.
        if (rss > 0) f.peak_rss_kb = rss;
        return f;
    };
    std::vector<Figure> figures{figure("window", "window, exec to rows painted", window_ms, window_rss),
                                figure("bare", "bare Qt window, exec to paint", bare_ms, bare_rss),
                                figure("scan", "scan (in this process)", scan_ms, 0)};
    set_ratios(figures, group, "bare Qt window, exec to paint");
    // The window may take one and a half bare starts plus one scan. A bare median of 100 ms and a
    // scan of 40 ms allow 190 ms, and a window median of 171 ms then gives a ratio of 0.90.
    const double allowed = 1.5 * figures[1].timing.median_ms + figures[2].timing.median_ms;
    Figure& w = figures[0];
    const double ratio = w.timing.median_ms / allowed;
    w.target = "<=1.5 bare+scan";
    w.note = "allowed: 1.5 x bare window + scan = " + number_text(allowed, "%.1f") + " ms";
    w.extra.emplace_back("allowed_ms", number_text(allowed, "%.2f"));
    w.extra.emplace_back("ratio_to_allowed", number_text(ratio));
    w.goals.push_back({"window start, 1,000 containers / (1.5 x bare Qt window + scan)", "<= 1.00 x", 1.0, ratio,
                       "the window's own work on its UI thread, which the bare window does not do: its widgets and "
                       "style sheets, the rows, the layout and the first paint with its fonts (the emoji of the "
                       "buttons take a fallback face)"});
    return figures;
}

}  // namespace varnholt::bench
