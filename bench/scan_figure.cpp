/*
 * Times a scan of a source folder of containers, half of them linked into the game folder, against
 * `find` listing the same folder. make_scan_collection builds the containers and links them with a
 * real link job. bench_scan then times the scan and find in alternating order, each after the same
 * preparation, and checks the scan's rows every round. It then runs each once more as a counted
 * child, over the full and an empty source folder, so that the counts per container leave out the
 * fixed start-up cost.
 */
#include "scan_figure.h"

#include <cstdio>
#include <stdexcept>

#include "child_modes.h"
#include "child_process.h"
#include "child_run.h"
#include "mod_tree.h"
#include "mods/link_job.h"
#include "mods/mod_scan.h"
#include "quiet_host.h"
#include "step_prepare.h"

namespace varnholt::bench {

namespace {

constexpr int container_count = scan_containers;
constexpr int files_per_container = 5;

std::string container_name(int i) {
    char name[32];
    // Zero-padded to four digits: 7 gives "Mod_0007", so for numbers below 10,000 the order of the
    // names as text matches the order of their numbers.
    std::snprintf(name, sizeof name, "Mod_%04d", i);
    return name;
}

// Declared here so that make_scan_collection and bench_scan can share it while its body sits in a
// second anonymous namespace.
void check_rows(const std::vector<ModRow>& rows);

}  // namespace

// Every container is a livery pack: its files lie two folders down, in a folder of its own
// name, so that the containers' links do not meet in the game folder.
void make_scan_collection(const fs::path& source, const fs::path& game) {
    std::vector<ContainerRef> active_rows;
    fs::create_directories(game);  // a job tells of a game folder it had to make
    for (int i = 0; i < container_count; ++i) {
        // One folder of five empty files, t00.dds to t04.dds, at source/Mod_i/Liveries/Mod_i.
        make_container(source / container_name(i) / "Liveries" / container_name(i), TreeShape{1, files_per_container});
        // The even containers, 0, 2 and so on up to 998, are linked: 500 of the 1,000.
        if (i % 2 == 0) active_rows.push_back({PairId::saved_games, container_name(i)});
    }
    // The host answers every pair with this source and game folder.
    QuietHost host({source.string(), game.string()});
    run_job(native_file_system(), host, requests_of(active_rows, JobMode::link));
    // Warnings count too, so a link run that only warned still stops the benchmark.
    if (host.troubles != 0) throw std::runtime_error("linking the scan's active containers failed");
}

namespace {

void check_rows(const std::vector<ModRow>& rows) {
    // The scan must return exactly one row per container, with row i named after container i and
    // active exactly when i is even.
    if (rows.size() != static_cast<std::size_t>(container_count))
        throw std::runtime_error("the scan found " + std::to_string(rows.size()) + " containers");
    for (int i = 0; i < container_count; ++i) {
        const ModRow& row = rows[static_cast<std::size_t>(i)];
        if (row.ref.name != container_name(i) || row.active != (i % 2 == 0))
            throw std::runtime_error("the scan shows " + row.ref.name + " as " + (row.active ? "active" : "ready"));
    }
}

}  // namespace

std::vector<Figure> bench_scan(const BenchContext& ctx) {
    const fs::path source = ctx.work / "scan_src";
    const fs::path empty_source = ctx.work / "scan_src_empty";
    const fs::path game = ctx.work / "scan_game";
    make_scan_collection(source, game);
    fs::create_directories(empty_source);

    const std::vector<std::string> find{"find", source.string()};
    std::vector<double> scan_ms, find_ms;
    // A scan is short: three times as many rounds as the jobs get.
    const int rounds = 3 * ctx.rounds;
    // Round 0 is a warm-up whose times are dropped: with ctx.rounds = 5 there are 16 runs and 15
    // kept pairs.
    for (int round = 0; round <= rounds; ++round) {
        std::vector<ModRow> rows;
        const auto scan = [&] { rows = scan_source(native_file_system(), PairId::saved_games, source.string(), game.string()); };
        const auto baseline = [&] { run_program(find); };
        // The scan runs in this process, find as a child: each after the same preparation.
        const auto timed = [&](const auto& step) {
            prepare_timed_step(ctx, {source, game});
            return time_ms(step);
        };
        double ts = 0;
        double tf = 0;
        // Even rounds run the scan first and odd rounds run find first, so neither one always runs
        // after the other.
        if (round % 2 == 0) {
            ts = timed(scan);
            tf = timed(baseline);
        } else {
            tf = timed(baseline);
            ts = timed(scan);
        }
        // The rows are checked in every round, the warm-up too; only the scan assigns them.
        check_rows(rows);
        if (round == 0) continue;
        scan_ms.push_back(ts);
        find_ms.push_back(tf);
    }

    const ChildRun counted = run_child(ctx, scan_child(ctx.self, source.string(), game.string()));
    // The counted child must also report 1,000 rows, 500 of them active, or its counts are not
    // used.
    if (child_value(counted.output, "rows") != container_count ||
        child_value(counted.output, "active") != container_count / 2)
        throw std::runtime_error("the counted scan saw wrong rows: " + counted.output);
    // The runs over the empty source measure what a scan or find costs with no containers, which
    // is subtracted below.
    const ChildRun empty = run_child(ctx, scan_child(ctx.self, empty_source.string(), game.string()));
    const ChildRun find_run = run_child(ctx, find);
    const ChildRun find_empty = run_child(ctx, {"find", empty_source.string()});

    const std::string group = "scan " + std::to_string(container_count);
    Figure f;
    f.name = "scan_" + std::to_string(container_count) + "_core";
    f.group = group;
    f.contender = "scan";
    f.timing = summarize(scan_ms);
    f.units = container_count;
    f.per = "container";
    // syscalls_per is set only when calls_per_unit gives a value.
    if (const auto calls = calls_per_unit(counted, empty, container_count)) f.syscalls_per = calls;
    // File calls need counts from both runs: the counted run minus the empty run, divided by 1,000
    // containers.
    if (counted.calls && empty.calls)
        f.file_calls_per = static_cast<double>(file_calls(*counted.calls) - file_calls(*empty.calls)) / container_count;
    const long rss = child_value(counted.output, "peak_rss_kb");
    // A peak RSS of zero or less is left unset and prints as "-".
    if (rss > 0) f.peak_rss_kb = rss;

    Figure b;
    b.name = "scan_" + std::to_string(container_count) + "_find";
    b.group = group;
    b.contender = "find (same folders)";
    b.timing = summarize(find_ms);
    b.units = container_count;
    b.per = "container";
    b.syscalls_per = calls_per_unit(find_run, find_empty, container_count);
    if (find_run.calls && find_empty.calls)
        b.file_calls_per =
            static_cast<double>(file_calls(*find_run.calls) - file_calls(*find_empty.calls)) / container_count;
    std::vector<Figure> figures{f, b};
    // find is the baseline: its ratio is 1, and the scan's ratio is its median over find's.
    set_ratios(figures, group, b.contender);
    return figures;
}

}  // namespace varnholt::bench
