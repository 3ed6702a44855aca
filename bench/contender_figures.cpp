/*
 * Measures each contender's link and unlink steps over one generated source container and turns
 * the samples into report figures. bench_contenders runs ctx.rounds+1 rounds. In each round every
 * contender links into a game folder of its own and, when it has an unlink step, removes the links
 * again. Round 0 is a checked warm-up whose samples are dropped. Steps run through run_measured,
 * and child modes of this program add their own job time and memory growth. System calls are
 * counted afterwards in a separate folder, and scaling_figures sets the same figure side by side
 * across file counts.
 */
#include "contender_figures.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>

#include "child_modes.h"
#include "child_process.h"
#include "contenders.h"
#include "link_check.h"
#include "mod_tree.h"
#include "step_prepare.h"
#include "syscall_count.h"

namespace varnholt::bench {

namespace {

// The source is built as folders of this many files, so the file count must divide by it: 100,000
// files make 2,000 folders.
constexpr int files_per_folder = 50;
constexpr std::size_t long_source_name_bytes = 66;  // the shortest link text (stow's) is then 81 bytes
constexpr std::size_t inline_link_bytes = 59;  // ext4 keeps a link text up to this long in the inode

struct Source {
    fs::path folder;
    std::string container = "Mod";
    std::vector<std::string> files;
    fs::path container_path() const { return folder / container; }
};

Source make_source(const fs::path& work, const ContenderRun& run) {
    if (run.files % files_per_folder != 0)
        throw std::runtime_error("the number of files must be a multiple of " + std::to_string(files_per_folder));
    std::string name = "s";
    // With long_texts the source folder's name is padded with '_' (or cut) to 66 bytes, which
    // lengthens every link text. Otherwise the name is the single letter s.
    if (run.long_texts) {
        name = "source_folder_of_a_game_installation_with_a_long_name";
        name.resize(long_source_name_bytes, '_');
    }
    Source src;
    src.folder = work / name;
    src.files = make_container(src.container_path(),
                               TreeShape{static_cast<int>(run.files / files_per_folder), files_per_folder});
    // Empty is a container with no files. Stepping over it gives a contender's fixed cost, which
    // the call counts subtract.
    fs::create_directories(src.folder / "Empty");
    return src;
}

// One step of a contender as measured: its time, its peak memory and the job's own figures.
struct StepRun {
    // ms is summed and max_rss_kb maximised over the step's programs. A -1 means the figure was
    // not reported.
    double ms = 0;
    long max_rss_kb = 0;
    double job_ms = -1;       // the job child's own time
    long growth_kb = -1;      // the job child's peak less its peak before the job
    double idle_cpu_ms = -1;  // the window's processor time over a second of idling after the job
};

StepRun run_step(const std::vector<Argv>& programs, bool own_time, const std::string& what) {
    StepRun step;
    for (const Argv& argv : programs) {
        const MeasuredRun run = run_measured(argv);
        step.ms += run.ms;
        step.max_rss_kb = std::max(step.max_rss_kb, run.max_rss_kb);
        // Only programs that print troubles= are child modes of this benchmark; for any other
        // program only time and memory count. If several programs print it, the last one's figures
        // stand.
        if (run.output.find("troubles=") == std::string::npos) continue;
        if (child_value(run.output, "troubles") != 0) throw std::runtime_error(what + " reported trouble: " + run.output);
        step.job_ms = child_number(run.output, "job_ms");
        const long start = child_value(run.output, "start_rss_kb");
        const long peak = child_value(run.output, "peak_rss_kb");
        // Growth needs both peaks known, because a child prints -1 when it finds no VmHWM line.
        if (start > 0 && peak > 0) step.growth_kb = peak - start;
        step.idle_cpu_ms = child_number(run.output, "idle_cpu_ms");
    }
    // With own_time the step's time is the job's own time, not the process's wall time. A step
    // whose child printed no job_ms therefore cannot be measured, and it throws.
    if (own_time) {
        if (step.job_ms < 0) throw std::runtime_error(what + " did not report its time");
        step.ms = step.job_ms;
    }
    return step;
}

struct Samples {
    std::vector<double> ms, job_ms;
    long peak_rss_kb = 0;
    long growth_kb = -1;
    double idle_cpu_ms = -1;
    // Each round adds one time. Memory, growth and idle processor time keep the highest round, and
    // job_ms keeps only rounds that reported one. growth_kb and idle_cpu_ms stay -1 unless some
    // round reported them.
    void add(const StepRun& s) {
        ms.push_back(s.ms);
        idle_cpu_ms = std::max(idle_cpu_ms, s.idle_cpu_ms);
        if (s.job_ms >= 0) job_ms.push_back(s.job_ms);
        peak_rss_kb = std::max(peak_rss_kb, s.max_rss_kb);
        growth_kb = std::max(growth_kb, s.growth_kb);
    }
};

// The file calls of a contender's step per file: the step over the container less the same
// step over the empty container, both under strace.
struct CallFigures {
    double file_calls = 0;
    double calls = 0;
    std::string breakdown;
};

SyscallCounts counted(const BenchContext& ctx, const std::vector<Argv>& programs) {
    // Sums the counts of a step's programs, both in total and per call name, so a step of several
    // programs counts as one.
    SyscallCounts sum;
    for (const Argv& argv : programs) {
        const SyscallCounts c = count_syscalls(argv, ctx.trace_file());
        sum.total += c.total;
        for (const auto& [name, n] : c.by_name) sum.by_name[name] += n;
    }
    return sum;
}

CallFigures per_file(const SyscallCounts& full, const SyscallCounts& empty, double files) {
    // Example: 450,000 file calls with the container and 50,000 over Empty, across 100,000 files,
    // give 4.0 per file.
    return {static_cast<double>(file_calls(full) - file_calls(empty)) / files,
            static_cast<double>(full.total - empty.total) / files, per_unit_breakdown(full, empty, files, true)};
}

// Counts each contender's link and unlink once, on a game folder of its own.
void count_calls(const BenchContext& ctx, const Source& src, const std::vector<Contender>& all,
                 std::map<std::string, CallFigures>& link, std::map<std::string, CallFigures>& unlink) {
    // A folder apart from the timed games. It is emptied before each run over the container and
    // before the run over Empty.
    const fs::path game = ctx.work / "g_counted";
    const double files = static_cast<double>(src.files.size());
    for (const Contender& c : all) {
        std::fprintf(stderr, "  counting the file calls of %s...\n", c.link_label.c_str());
        fs::remove_all(game);
        fs::create_directories(game);
        const StepPaths full{src.folder, src.container, game};
        const StepPaths empty{src.folder, "Empty", game};
        const SyscallCounts link_full = counted(ctx, c.link(full));
        // The links are counted while they exist, between the link run and the unlink run that
        // removes them. That is also why unlink_full runs before the folder is reset.
        count_links(src.container_path(), game, static_cast<long>(src.files.size()));
        std::optional<SyscallCounts> unlink_full;
        if (c.unlink) unlink_full = counted(ctx, c.unlink(full));
        fs::remove_all(game);
        fs::create_directories(game);
        const SyscallCounts link_empty = counted(ctx, c.link(empty));
        link[c.key] = per_file(link_full, link_empty, files);
        if (c.unlink) unlink[c.key] = per_file(*unlink_full, counted(ctx, c.unlink(empty)), files);
        fs::remove_all(game);
    }
}

std::string group_label(const char* step, const ContenderRun& run) {
    // For example "link 10000", or "unlink long 10000" with long link texts. Figures with the same
    // group label are set against each other below.
    return std::string(step) + (run.long_texts ? " long " : " ") + std::to_string(run.files);
}

}  // namespace

std::vector<Figure> bench_contenders(const BenchContext& ctx, const ContenderRun& run) {
    const Source src = make_source(ctx.work, run);
    const std::vector<Contender> all = contenders(ctx, run.files);
    // Each contender links into its own folder g_KEY under the work folder, so contenders never
    // share links.
    const auto game_of = [&](const Contender& c) { return ctx.work / ("g_" + c.key); };
    const auto paths_of = [&](const Contender& c) { return StepPaths{src.folder, src.container, game_of(c)}; };
    const long files = static_cast<long>(src.files.size());

    std::map<std::string, Samples> link, unlink;
    std::map<std::string, LinkCount> made;
    std::map<std::string, long> folders_left;
    // Rounds 0 through ctx.rounds inclusive: with ctx.rounds 5 there are six rounds, the first of
    // them not recorded.
    for (int round = 0; round <= ctx.rounds; ++round) {
        std::fprintf(stderr, "  round %d of %d%s\n", round, ctx.rounds, round == 0 ? " (warm-up, dropped)" : "");
        std::vector<const Contender*> order;
        // The order rotates by one each round. With contenders A, B, C, round 1 runs B, C, A and
        // round 2 runs C, A, B.
        for (std::size_t i = 0; i < all.size(); ++i) order.push_back(&all[(i + static_cast<std::size_t>(round)) % all.size()]);

        // All game folders are emptied before any step, so every link step starts from an empty
        // folder.
        for (const Contender* c : order) {
            fs::remove_all(game_of(*c));
            fs::create_directories(game_of(*c));
        }
        for (const Contender* c : order) {
            prepare_timed_step(ctx, {src.container_path(), game_of(*c)});
            const StepRun s = run_step(c->link(paths_of(*c)), c->own_time, c->link_label);
            if (round > 0) link[c->key].add(s);
        }
        // Links are counted once, in the warm-up, before any unlink removes them. Contenders
        // without an unlink step have their folder removed here.
        for (const Contender& c : all) {
            if (round == 0) made[c.key] = count_links(src.container_path(), game_of(c), files);
            if (!c.unlink) fs::remove_all(game_of(c));
        }
        for (const Contender* c : order) {
            if (!c->unlink) continue;
            prepare_timed_step(ctx, {src.container_path(), game_of(*c)});
            const StepRun s = run_step(c->unlink(paths_of(*c)), c->own_time, c->unlink_label);
            if (round > 0) unlink[c->key].add(s);
        }
        // The warm-up's checks are printed: for each contender the links and the range of link
        // text lengths, plus the folders each unlink left. A note is printed when a text outgrows
        // ext4's inline size, but only in runs without long texts.
        if (round == 0) {
            std::string text;
            for (const Contender& c : all) {
                if (c.unlink) folders_left[c.key] = check_unlinked(game_of(c));
                const LinkCount& m = made.at(c.key);
                text += " " + c.key + " " + std::to_string(m.links) + " (" + std::to_string(m.shortest_text) + "-" +
                        std::to_string(m.longest_text) + " bytes)";
                if (!run.long_texts && m.longest_text > inline_link_bytes)
                    std::printf("note: %s's link texts reach %zu bytes, more than ext4 keeps in the inode (%zu)\n",
                                c.key.c_str(), m.longest_text, inline_link_bytes);
            }
            std::printf("%s, warm-up round checked, links made and followed:%s\n", group_label("link", run).c_str(),
                        text.c_str());
        }
    }
    for (const Contender& c : all) fs::remove_all(game_of(c));

    std::map<std::string, CallFigures> link_calls, unlink_calls;
    // Calls are counted only when both the run and the context ask for it; otherwise the figures
    // carry no call numbers.
    if (run.count_calls && ctx.count_calls) count_calls(ctx, src, all, link_calls, unlink_calls);
    // The source is removed only after the counting, which still steps over it.
    fs::remove_all(src.folder);

    const std::string suffix = run.name;
    std::vector<Figure> figures;
    // Builds one figure, named like link_NAME_core, with unlink figures under the contender's
    // unlink_key. made holds every contender from the warm-up. folders_left holds only those with
    // an unlink step, which are also the only ones with unlink samples.
    const auto add = [&](bool linking, const Contender& c, const Samples& s, const CallFigures* calls) {
        Figure f;
        f.name = std::string(linking ? "link_" : "unlink_") + suffix + "_" + (linking ? c.key : c.unlink_key);
        f.group = group_label(linking ? "link" : "unlink", run);
        f.contender = linking ? c.link_label : c.unlink_label;
        f.timing = summarize(s.ms);
        f.units = static_cast<double>(files);
        f.peak_rss_kb = s.peak_rss_kb;
        if (calls) {
            f.file_calls_per = calls->file_calls;
            f.syscalls_per = calls->calls;
            // The per-name breakdown of the calls is written only for core and cp.
            if (c.key == "core" || c.key == "cp") f.note = "file calls per file: " + calls->breakdown;
        }
        const LinkCount& m = made.at(c.key);
        if (linking) {
            f.extra.emplace_back("links_checked", std::to_string(m.links));
            f.extra.emplace_back("link_text_bytes", std::to_string(m.shortest_text) + "-" + std::to_string(m.longest_text));
        } else {
            f.extra.emplace_back("folders_left", std::to_string(folders_left.at(c.key)));
            if (folders_left.at(c.key) > 0) f.note = "leaves " + std::to_string(folders_left.at(c.key)) + " empty folders";
        }
        // A contender timed by its job's own time already has that time in timing, so
        // job_median_ms is added only for the others.
        if (!s.job_ms.empty() && !c.own_time) {
            f.extra.emplace_back("job_median_ms", number_text(summarize(s.job_ms).median_ms, "%.2f"));
        }
        if (s.growth_kb >= 0) f.extra.emplace_back("job_growth_kb", std::to_string(s.growth_kb));
        // The memory target applies only to core at 100,000 files with short texts.
        if (c.key == "core" && run.files == 100000 && !run.long_texts) f.target = "RSS<16384kB";
        figures.push_back(std::move(f));
    };
    // Link figures come first, then unlink figures, each in contender order. A contender without
    // samples for a step gets no figure for it.
    for (const bool linking : {true, false}) {
        for (const Contender& c : all) {
            auto& samples = linking ? link : unlink;
            if (!samples.count(c.key)) continue;
            const auto& calls = linking ? link_calls : unlink_calls;
            add(linking, c, samples.at(c.key), calls.count(c.key) ? &calls.at(c.key) : nullptr);
        }
    }
    // Passes each group's baseline by its contender label: cp -rs for linking, find -delete for
    // unlinking.
    set_ratios(figures, group_label("link", run), "cp -rs");
    set_ratios(figures, group_label("unlink", run), "find -delete (links, dirs)");
    // The window's road against the core job's own time (both without their process's start).
    for (Figure& w : figures) {
        if (w.contender != "offscreen window road") continue;
        // unlink_ names do not begin with link_, so this prefix tells the two apart.
        const bool linking = w.name.rfind("link_", 0) == 0;
        const Samples& core = (linking ? link : unlink).at("core");
        if (core.job_ms.empty()) continue;
        // Example: a window road median of 110 ms against a core job median of 100 ms gives 1.10,
        // just within the goal.
        const double ratio = w.timing.median_ms / summarize(core.job_ms).median_ms;
        w.extra.emplace_back("ratio_to_core_job", number_text(ratio));
        w.target = "core<=1.10";
        w.note = "window road / core job's own time: " + number_text(ratio, "%.2f");
        w.goals.push_back({std::string("window road, ") + (linking ? "link " : "unlink ") + run.name +
                               " files / the core job's own time",
                           "<= 1.10 x", 1.10, ratio, "not pinned down: the worker runs the core's job and waits only for the log lines and the paths (see the blocking calls below); beside it the UI thread paints the bar once a frame; the ratio swings by a fifth from run to run on this shared machine"});
        // The idle goal is added only when the core reported no idle time and the window contender
        // did. Its value is the window's highest round.
        if (core.idle_cpu_ms < 0 && (linking ? link : unlink).at("window").idle_cpu_ms >= 0) {
            const double idle = (linking ? link : unlink).at("window").idle_cpu_ms;
            w.extra.emplace_back("idle_cpu_ms_max", number_text(idle));
            w.goals.push_back({std::string("idle window after the ") + (linking ? "link " : "unlink ") + run.name +
                                   ": processor ms over 1 s (highest round)",
                               "<= 1.00 ms", 1.0, idle, {}});
        }
    }
    return figures;
}

std::vector<Figure> scaling_figures(const std::vector<Figure>& figures, const std::vector<long>& sizes) {
    std::vector<Figure> out;
    // Fewer than two sizes leave nothing to compare.
    if (sizes.size() < 2) return out;
    // name without the size: link_10000_core -> link_core
    std::map<std::string, std::vector<const Figure*>> by_key;
    std::vector<std::string> keys;
    for (const Figure& f : figures) {
        for (const long n : sizes) {
            // The size is searched between underscores, so size 1000 never matches inside
            // link_10000_core.
            std::string middle(1, '_');
            middle.append(std::to_string(n)).append(1, '_');
            const std::size_t at = f.name.find(middle);
            if (at == std::string::npos) continue;
            std::string key = f.name.substr(0, at);
            key.append(1, '_').append(f.name.substr(at + middle.size()));
            // Keys keep the order they were first seen in, and each key's rows keep the figures'
            // order. The first row is taken as the smallest size and the last as the largest.
            if (!by_key.count(key)) keys.push_back(key);
            by_key[key].push_back(&f);
        }
    }
    for (const std::string& key : keys) {
        const auto& rows = by_key.at(key);
        // A figure seen at only one size gives no scaling figure.
        if (rows.size() < 2) continue;
        Figure s;
        s.name = "scaling_" + key;
        s.group = "scaling " + key.substr(0, key.find('_'));
        s.contender = rows.front()->contender;
        double lo = 1e300, hi = 0;
        double smallest_size_us = 0, largest_size_us = 0;
        long rss_lo = 0, rss_hi = 0;
        std::string text = "us/file";
        for (const Figure* f : rows) {
            // Microseconds per file: 250 ms over 100,000 files is 2.5 us.
            const double us = f->timing.median_ms * 1000.0 / f->units;
            lo = std::min(lo, us);
            hi = std::max(hi, us);
            if (f == rows.front()) smallest_size_us = us;
            largest_size_us = us;
            const long rss = f->peak_rss_kb.value_or(0);
            // rss_lo takes the first memory value and then the minimum, with 0 meaning not yet
            // set.
            rss_lo = rss_lo == 0 ? rss : std::min(rss_lo, rss);
            rss_hi = std::max(rss_hi, rss);
            const std::string n = std::to_string(static_cast<long>(f->units));
            s.extra.emplace_back("us_per_file_" + n, number_text(us));
            s.extra.emplace_back("peak_rss_kb_" + n, std::to_string(rss));
            text += " " + n + ": " + number_text(us, "%.2f") + ",";
        }
        // hi / lo is the spread of time per file across sizes: 2.0 and 2.3 us give 1.15, within
        // the flat target of 1.20.
        s.extra.emplace_back("time_per_file_max_over_min", number_text(hi / lo));
        s.extra.emplace_back("peak_rss_growth_kb", std::to_string(rss_hi - rss_lo));
        s.target = "flat<=1.20";
        // The command line's checks and previews have to keep their time per file flat.
        // Slower per file at the smallest size only: the time does not grow with the files.
        const std::string floor =
            smallest_size_us > largest_size_us
                ? "faster per file at the larger size: a run's fixed cost (process start, settings, locks, about 4-5 ms) "
                  "and a short run's warm-up weigh more at the smaller one; the time per file does not grow"
                : "";
        // Only verify_cli and the dry-run keys carry a goal. Its label drops the last four
        // characters, so verify_cli reads verify.
        if (key == "verify_cli" || key.find("_dry_cli") != std::string::npos)
            s.goals.push_back({"time per file, largest over smallest size: " + key.substr(0, key.size() - 4), "<= 1.20 x",
                               1.20, hi / lo, floor});
        s.note = text + " max/min " + number_text(hi / lo, "%.2f") + "; peak RSS " + std::to_string(rss_lo) + "-" +
                 std::to_string(rss_hi) + " kB";
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace varnholt::bench
