/*
 * Benchmarks the link job and its unlink against cp -rs and find on a collection of 20,000 files,
 * and measures the job's peak memory at two sizes. bench_link_jobs first times rounds in process.
 * Each step pairs the job with its shell baseline, first on empty game folders and then over game
 * folders where one file in ten already exists. Each run is then repeated once as a counted child,
 * together with a run on an empty container whose start-up cost is subtracted per file. Every link
 * and unlink is checked against the fixture before the next step, and any job that logs trouble
 * throws.
 */
#include "job_figures.h"

#include <algorithm>
#include <stdexcept>

#include "child_modes.h"
#include "child_process.h"
#include "child_run.h"
#include "mod_tree.h"
#include "mods/link_job.h"
#include "quiet_host.h"

namespace varnholt::bench {

namespace {

constexpr TreeShape collection_shape{400, 50};  // 20,000 files
constexpr int backup_every = 10;                // one game file in ten is there already

// The source folder with the container "Mod" and the empty container "Empty", whose job is
// subtracted as the start-up when system calls are counted.
struct Sources {
    fs::path folder;
    fs::path container;
    std::vector<std::string> files;

    // Members are built in declaration order, so container is set before make_container fills it,
    // and files holds what make_container returns.
    Sources(const fs::path& work, const std::string& name, const TreeShape& shape)
        : folder(work / name), container(folder / "Mod"), files(make_container(container, shape)) {
        fs::create_directories(folder / "Empty");
    }
    fs::path empty() const { return folder / "Empty"; }
};

void job(const Sources& src, const fs::path& game, JobMode mode) {
    // The host gets the source and the game folder. After run_job on the native file system, a
    // nonzero troubles count throws.
    QuietHost host({src.folder.string(), game.string()});
    run_job(native_file_system(), host, {"SavedGames|Mod"}, mode);
    if (host.troubles != 0) throw std::runtime_error("the job logged errors or warnings into " + game.string());
}

std::vector<std::string> cp_link(const fs::path& container, const fs::path& game, bool backup) {
    std::vector<std::string> argv{"cp", "-rsT"};
    // With --backup=simple and the suffix .orig, cp moves an existing game file aside instead of
    // failing. This is the baseline for the job's backups.
    if (backup) argv.insert(argv.end(), {"--backup=simple", "--suffix=.orig"});
    argv.insert(argv.end(), {container.string(), game.string()});
    return argv;
}

std::vector<std::string> find_links(const fs::path& game) { return {"find", game.string(), "-type", "l", "-delete"}; }
std::vector<std::string> find_dirs(const fs::path& game) {
    // -depth visits a folder after its contents, so a folder emptied by deleting its children is
    // deleted in the same pass.
    return {"find", game.string(), "-depth", "-type", "d", "-empty", "-delete"};
}

void find_unlink(const fs::path& game) {
    run_program(find_links(game));
    // The links must go first; otherwise the folders would not yet be empty.
    run_program(find_dirs(game));
}

void fresh_folder(const fs::path& path) {
    fs::remove_all(path);
    fs::create_directories(path);
}

// Times two contenders in one round, the first going first in even rounds; round 0 warms up.
template <typename A, typename B>
void time_pair(int round, std::vector<double>& a_ms, std::vector<double>& b_ms, A&& a, B&& b) {
    double ta = 0;
    double tb = 0;
    // Even rounds run a first and odd rounds run b first, so neither always runs after the other.
    if (round % 2 == 0) {
        ta = time_ms(a);
        tb = time_ms(b);
    } else {
        tb = time_ms(b);
        ta = time_ms(a);
    }
    // Round 0 is run and timed, but it stays out of the samples.
    if (round == 0) return;
    a_ms.push_back(ta);
    b_ms.push_back(tb);
}

struct Samples {
    std::vector<double> link, cp, unlink, find, backup_link, backup_cp, restore;
};

Samples time_rounds(const BenchContext& ctx, const Sources& src) {
    const fs::path game_job = ctx.work / "game_job";
    const fs::path game_cp = ctx.work / "game_cp";
    Samples s;
    for (int round = 0; round <= ctx.rounds; ++round) {
        // Every round starts from fresh game folders, so leftovers from one round cannot change
        // the next.
        fresh_folder(game_job);
        fresh_folder(game_cp);
        time_pair(round, s.link, s.cp, [&] { job(src, game_job, JobMode::link); },
                  [&] { run_program(cp_link(src.container, game_cp, false)); });
        // The checks run outside the timed lambdas, so they add no time to the samples.
        check_linked(src.container, game_job, src.files, 0);
        check_linked(src.container, game_cp, src.files, 0);

        time_pair(round, s.unlink, s.find, [&] { job(src, game_job, JobMode::unlink); },
                  [&] { find_unlink(game_cp); });
        check_restored(game_job, {});
        check_restored(game_cp, {});

        fs::remove_all(game_job);
        fs::remove_all(game_cp);
        // backup_every places a game file at one path in ten before linking. The snapshot of the
        // job's folder is what the restore must bring back.
        make_game_files(game_job, src.files, backup_every);
        make_game_files(game_cp, src.files, backup_every);
        const Snapshot before = snapshot(game_job);
        time_pair(round, s.backup_link, s.backup_cp, [&] { job(src, game_job, JobMode::link); },
                  [&] { run_program(cp_link(src.container, game_cp, true)); });
        check_linked(src.container, game_job, src.files, backup_every);
        check_linked(src.container, game_cp, src.files, backup_every);

        // The restore has no shell baseline and is timed alone. As with the pairs, only rounds
        // after 0 are kept.
        const double restore_ms = time_ms([&] { job(src, game_job, JobMode::unlink); });
        if (round > 0) s.restore.push_back(restore_ms);
        check_restored(game_job, before);
        fs::remove_all(game_job);
        fs::remove_all(game_cp);
    }
    return s;
}

// The counted child runs: each job and each baseline once on the real fixture and once on
// nothing, with the fixtures checked after each.
struct Counts {
    ChildRun link, unlink, backup_link, restore, empty_link, empty_unlink;
    ChildRun cp, cp_empty, backup_cp, find, find_empty;
};

// Each run goes through run_child, which may count system calls. The fixtures are checked after
// every run, as in the timed rounds.
Counts count_runs(const BenchContext& ctx, const Sources& src) {
    const fs::path game = ctx.work / "game_counted";
    const fs::path game_empty = ctx.work / "game_counted_empty";
    const std::string s = src.folder.string();
    Counts c;

    fresh_folder(game);
    c.link = run_child(ctx, job_child(ctx.self, "link", s, game.string(), "Mod"));
    expect_no_trouble(c.link, "link job");
    check_linked(src.container, game, src.files, 0);
    c.unlink = run_child(ctx, job_child(ctx.self, "unlink", s, game.string(), "Mod"));
    expect_no_trouble(c.unlink, "unlink job");
    check_restored(game, {});

    fresh_folder(game_empty);
    // The Empty container gives the start-up cost of a job with nothing to link. These two runs
    // skip expect_no_trouble.
    c.empty_link = run_child(ctx, job_child(ctx.self, "link", s, game_empty.string(), "Empty"));
    c.empty_unlink = run_child(ctx, job_child(ctx.self, "unlink", s, game_empty.string(), "Empty"));
    check_restored(game_empty, {});

    fs::remove_all(game);
    make_game_files(game, src.files, backup_every);
    const Snapshot before = snapshot(game);
    // Same folder and snapshot as the timed rounds: the restore must return the game files exactly
    // as they were before the link.
    c.backup_link = run_child(ctx, job_child(ctx.self, "link", s, game.string(), "Mod"));
    expect_no_trouble(c.backup_link, "link job over game files");
    check_linked(src.container, game, src.files, backup_every);
    c.restore = run_child(ctx, job_child(ctx.self, "unlink", s, game.string(), "Mod"));
    expect_no_trouble(c.restore, "unlink job over game files");
    check_restored(game, before);
    fs::remove_all(game);

    fresh_folder(game);
    c.cp = run_child(ctx, cp_link(src.container, game, false));
    check_linked(src.container, game, src.files, 0);
    c.find = run_child(ctx, find_links(game));
    ChildRun dirs = run_child(ctx, find_dirs(game));
    check_restored(game, {});
    fresh_folder(game_empty);
    // cp's start-up cost comes from linking the empty folder into an empty game folder.
    c.cp_empty = run_child(ctx, cp_link(src.empty(), game_empty, false));
    // The find baseline is two programs: both start-ups are subtracted.
    c.find_empty = run_child(ctx, find_links(game_empty));
    const ChildRun dirs_empty = run_child(ctx, find_dirs(game_empty));
    // The folder pass is added into the find runs only when all four runs have call counts.
    // Otherwise the find counts stay those of the links pass alone.
    if (c.find.calls && dirs.calls && c.find_empty.calls && dirs_empty.calls) {
        c.find.calls->total += dirs.calls->total;
        c.find_empty.calls->total += dirs_empty.calls->total;
        for (const auto& [name, n] : dirs.calls->by_name) c.find.calls->by_name[name] += n;
        for (const auto& [name, n] : dirs_empty.calls->by_name) c.find_empty.calls->by_name[name] += n;
    }
    fs::remove_all(game_empty);

    make_game_files(game, src.files, backup_every);
    c.backup_cp = run_child(ctx, cp_link(src.container, game, true));
    check_linked(src.container, game, src.files, backup_every);
    fs::remove_all(game);
    return c;
}

Figure figure(const std::string& name, const std::vector<double>& ms, const std::string& baseline_name,
              const std::vector<double>* baseline_ms, const std::string& target) {
    Figure f;
    f.name = name;
    f.timing = summarize(ms);
    f.baseline_name = baseline_name;
    if (baseline_ms) f.baseline = summarize(*baseline_ms);
    f.per = "file";
    f.target = target;
    return f;
}

void add_counts(Figure& f, const ChildRun& job_run, const ChildRun& empty_run, double files,
                const ChildRun* base = nullptr, const ChildRun* base_empty = nullptr) {
    // calls_per_unit takes the job run and its empty run, which is the start-up cost to subtract,
    // over the file count.
    f.syscalls_per = calls_per_unit(job_run, empty_run, files);
    f.note = calls_breakdown(job_run, empty_run, files);
    // A baseline call figure needs both of its runs. The restore passes neither and gets none.
    if (base && base_empty) f.baseline_syscalls_per = calls_per_unit(*base, *base_empty, files);
    const long rss = child_value(job_run.output, "peak_rss_kb");
    // Only a positive peak_rss_kb read from the child's output is recorded.
    if (rss > 0) f.peak_rss_kb = rss;
}

}  // namespace

std::vector<Figure> bench_link_jobs(const BenchContext& ctx) {
    const Sources src(ctx.work, "src", collection_shape);
    const Samples s = time_rounds(ctx, src);
    const Counts c = count_runs(ctx, src);
    // The file count becomes a double for the per-file divisions.
    const double files = static_cast<double>(src.files.size());
    const std::string n = std::to_string(src.files.size());

    std::vector<Figure> figures;
    Figure link = figure("link_" + n, s.link, "cp -rs", &s.cp, "ratio<=1.20 calls<=3");
    add_counts(link, c.link, c.empty_link, files, &c.cp, &c.cp_empty);
    figures.push_back(link);

    Figure backups = figure("link_backups_" + n, s.backup_link, "cp -rs --backup", &s.backup_cp, "");
    // The backup figure subtracts the same empty runs as the plain link, cp_empty included.
    add_counts(backups, c.backup_link, c.empty_link, files, &c.backup_cp, &c.cp_empty);
    figures.push_back(backups);

    Figure unlink = figure("unlink_" + n, s.unlink, "find -delete (links, dirs)", &s.find, "ratio<=1.20");
    add_counts(unlink, c.unlink, c.empty_unlink, files, &c.find, &c.find_empty);
    figures.push_back(unlink);

    // The restore has no baseline: the baseline name is empty and there are no baseline samples.
    Figure restore = figure("unlink_backups_" + n, s.restore, "", nullptr, "");
    add_counts(restore, c.restore, c.empty_unlink, files);
    figures.push_back(restore);
    return figures;
}

std::vector<Figure> bench_job_memory(const BenchContext& ctx) {
    std::vector<Figure> figures;
    long small_peak = 0;
    // The first, smaller shape sets the reference peak, and the second reports its growth over it.
    for (const TreeShape shape : {TreeShape{20, 50}, TreeShape{2000, 50}}) {
        const std::string n = std::to_string(shape.files());
        const Sources src(ctx.work, "mem_src_" + n, shape);
        const fs::path game = ctx.work / ("mem_game_" + n);
        fresh_folder(game);
        BenchContext plain = ctx;
        plain.count_calls = false;  // strace changes nothing of the memory, but takes long
        const ChildRun link = run_child(plain, job_child(ctx.self, "link", src.folder.string(), game.string(), "Mod"));
        expect_no_trouble(link, "link job of " + n + " files");
        check_linked(src.container, game, src.files, 0);
        const ChildRun unlink =
            run_child(plain, job_child(ctx.self, "unlink", src.folder.string(), game.string(), "Mod"));
        expect_no_trouble(unlink, "unlink job of " + n + " files");
        check_restored(game, {});
        // Only the source folder is removed here; the game folder stays.
        fs::remove_all(src.folder);

        // The figure's peak is the higher of the link and the unlink peaks, each read from its
        // child's output.
        const long peak = std::max(child_value(link.output, "peak_rss_kb"), child_value(unlink.output, "peak_rss_kb"));
        Figure f;
        f.name = "memory_" + n;
        f.per = "file";
        f.peak_rss_kb = peak;
        // small_peak is zero only before the first shape. Peaks of 3,000 kB and then 5,400 kB give
        // a growth of 2,400 kB.
        if (small_peak == 0) {
            small_peak = peak;
        } else {
            f.target = "+few MB";
            f.note = "peak growth over 1000 files: " + std::to_string(peak - small_peak) + " kB";
            f.extra.emplace_back("growth_kb", std::to_string(peak - small_peak));
        }
        figures.push_back(f);
    }
    return figures;
}

}  // namespace varnholt::bench
