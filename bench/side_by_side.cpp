/*
 * Runs the entrants of each stage as external programs over the same setting, round by round, and
 * turns their times, peak memory and, when asked, counted calls into figures. Round 0 is a
 * warm-up: its output goes to each entrant's and stage's check and its times are dropped, while
 * later rounds only record times. A further pass over a full and an empty setting gives calls per
 * file without the fixed start-up cost. figure_named and relate then find figures by name to
 * compare them and attach goals.
 */
#include "side_by_side.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "child_process.h"
#include "step_prepare.h"
#include "syscall_count.h"

namespace varnholt::bench {

namespace {

// Kept per entrant name: the times of the rounds after the warm-up, and the highest peak RSS of
// every run, warm-up included.
struct Samples {
    std::vector<double> ms;
    long peak_rss_kb = 0;
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One entrant's programs, timed; the warm-up round keeps what they printed for its check.
void run_entrant(const BenchContext& ctx, const Entrant& e, const Setting& s, bool warm_up, Samples& samples) {
    // An entrant can name the folders it reads; otherwise the setting's source and game folders
    // are prepared.
    prepare_timed_step(ctx, e.reads ? e.reads(s) : std::vector<fs::path>{s.source, s.game});
    const fs::path out = ctx.work / "side_by_side_output.txt";
    double ms = 0;
    std::string printed;
    for (const Argv& argv : e.programs(s)) {
        // Only the warm-up keeps output, in a file that is read back after each program and added
        // to `printed`; later rounds send it to /dev/null.
        const MeasuredRun run = run_measured(argv, warm_up ? out.string() : "/dev/null");
        // An entrant's time is the sum over its programs: 40 ms and 60 ms give one sample of 100
        // ms.
        ms += run.ms;
        samples.peak_rss_kb = std::max(samples.peak_rss_kb, run.max_rss_kb);
        if (warm_up) printed += read_text(out);
    }
    if (warm_up) {
        if (e.check) e.check(printed);
        return;
    }
    samples.ms.push_back(ms);
}

std::map<std::string, SyscallCounts> counted_round(const BenchContext& ctx, const std::vector<Stage>& stages,
                                                   const Setting& s) {
    std::map<std::string, SyscallCounts> counts;
    for (const Stage& stage : stages) {
        for (const Entrant& e : stage.entrants) {
            // Counts are kept per entrant name and summed over that entrant's programs.
            SyscallCounts& sum = counts[e.name];
            for (const Argv& argv : e.programs(s)) {
                const SyscallCounts c = count_syscalls(argv, ctx.trace_file());
                sum.total += c.total;
                for (const auto& [call, n] : c.by_name) sum.by_name[call] += n;
            }
        }
    }
    return counts;
}

}  // namespace

std::vector<Figure> run_side_by_side(const BenchContext& ctx, const std::vector<Stage>& stages, const Setting& full,
                                     const Setting& empty, bool count_calls) {
    std::map<std::string, Samples> samples;
    for (int round = 0; round <= ctx.rounds; ++round) {
        std::fprintf(stderr, "  round %d of %d%s\n", round, ctx.rounds, round == 0 ? " (warm-up, checked, dropped)" : "");
        for (const Stage& stage : stages) {
            const std::size_t n = stage.entrants.size();
            for (std::size_t i = 0; i < n; ++i) {
                // The starting entrant moves by one each round: with three entrants, round 1 runs
                // 1, 2, 0 and round 2 runs 2, 0, 1.
                const Entrant& e = stage.entrants[(i + static_cast<std::size_t>(round)) % n];
                run_entrant(ctx, e, full, round == 0, samples[e.name]);
            }
            // The stage check runs once, after all its entrants have run in the warm-up, on the
            // full setting.
            if (round == 0 && stage.check) stage.check(full);
        }
    }

    std::map<std::string, SyscallCounts> full_calls, empty_calls;
    // Calls are counted only when both this call and the context ask for it.
    if (count_calls && ctx.count_calls) {
        std::fprintf(stderr, "  counting the file calls...\n");
        full_calls = counted_round(ctx, stages, full);
        empty_calls = counted_round(ctx, stages, empty);
    }

    std::vector<Figure> figures;
    const double files = static_cast<double>(full.files);
    for (const Stage& stage : stages) {
        for (const Entrant& e : stage.entrants) {
            Figure f;
            f.name = e.name;
            f.group = e.group;
            f.contender = e.label;
            f.timing = summarize(samples.at(e.name).ms);
            f.units = files;
            f.peak_rss_kb = samples.at(e.name).peak_rss_kb;
            if (full_calls.count(e.name)) {
                const SyscallCounts& a = full_calls.at(e.name);
                const SyscallCounts& b = empty_calls.at(e.name);
                // Calls net of the empty run per file: 30,000 file calls against 5,000 over 10,000
                // files gives 2.50.
                f.file_calls_per = static_cast<double>(file_calls(a) - file_calls(b)) / files;
                f.syscalls_per = static_cast<double>(a.total - b.total) / files;
                f.note = "file calls per file: " + per_unit_breakdown(a, b, files, true);
            }
            figures.push_back(std::move(f));
        }
    }
    // The table lists a group's rows together, the groups in the order they first appear.
    std::map<std::string, std::size_t> group_order;
    // emplace keeps the first index of each group, so groups keep the order in which they first
    // appear.
    for (const Figure& f : figures) group_order.emplace(f.group, group_order.size());
    // A stable sort keeps the stage and entrant order inside each group.
    std::stable_sort(figures.begin(), figures.end(),
                     [&](const Figure& a, const Figure& b) { return group_order[a.group] < group_order[b.group]; });
    return figures;
}

// Returns the first figure with that name.
Figure& figure_named(std::vector<Figure>& figures, const std::string& name) {
    for (Figure& f : figures)
        if (f.name == name) return f;
    throw std::runtime_error("no figure " + name);
}

void relate(std::vector<Figure>& figures, const std::string& name, const std::string& base, double limit,
            const std::string& what, const std::string& floor) {
    // Both figures are looked up before the median is checked, so a missing name throws even when
    // the base median is zero.
    const double base_ms = figure_named(figures, base).timing.median_ms;
    Figure& f = figure_named(figures, name);
    if (base_ms <= 0) return;
    const double ratio = f.timing.median_ms / base_ms;
    // A ratio that is already set is kept, while the extra key ratio_to_BASE always records this
    // comparison.
    if (!f.ratio) f.ratio = ratio;
    f.extra.emplace_back("ratio_to_" + base, number_text(ratio));
    // A limit of zero or less adds the ratio but no target or goal.
    if (limit <= 0) return;
    f.target = "<=" + number_text(limit, "%.2f");
    // The goal's measured value is the ratio: 0.98 against a limit of 1.05 is met.
    f.goals.push_back({what, "<= " + number_text(limit, "%.2f") + " x", limit, ratio, floor});
}

long links_below(const fs::path& game) {
    long links = 0;
    std::error_code ec;
    // A missing game folder has no links; the error_code keeps the check from throwing.
    if (!fs::exists(game, ec)) return 0;
    for (auto it = fs::recursive_directory_iterator(game); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_symlink()) ++links;
    return links;
}

}  // namespace varnholt::bench
