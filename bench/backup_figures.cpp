/*
 * Times linking a container over a game folder that already holds some of its files: the core job,
 * run as a child of this program, against `cp -rs` with simple backups, plus the core job's unlink
 * that puts the game's files back. Each round rebuilds both game folders from the same names,
 * alternates which contender goes first, checks links and restored files, and drops round 0 as the
 * warm-up. The figures are pushed in a fixed order (core link, cp, core restore), and the strace
 * pass pairs its counts with them by that index. Counts over an empty container are subtracted so
 * only per-file calls remain.
 */
#include "backup_figures.h"

#include <cstdio>
#include <stdexcept>

#include "child_modes.h"
#include "child_process.h"
#include "mod_tree.h"
#include "step_prepare.h"
#include "syscall_count.h"

namespace varnholt::bench {

namespace {

constexpr int backup_every = 10;  // one game file in ten is there already
// The tree is files / 50 folders of 50 files each, so 10,000 files give 200 folders; the integer
// division drops any remainder.
constexpr int files_per_folder = 50;

// Readies the folders the step reads, runs the program and returns its wall time in milliseconds.
double timed(const BenchContext& ctx, const std::vector<fs::path>& reads, const std::vector<std::string>& argv) {
    prepare_timed_step(ctx, reads);
    const MeasuredRun run = run_measured(argv);
    // Only output carrying a "troubles=" key is checked, so cp, which prints none, always passes;
    // a job child reporting a nonzero count throws, which ends the whole run in main's catch.
    if (run.output.find("troubles=") != std::string::npos && child_value(run.output, "troubles") != 0)
        throw std::runtime_error("the job reported trouble: " + run.output);
    return run.ms;
}

}  // namespace

std::vector<Figure> bench_backups(const BenchContext& ctx, long files) {
    const fs::path source = ctx.work / "s";
    const fs::path container = source / "Mod";
    const std::vector<std::string> names =
        make_container(container, TreeShape{static_cast<int>(files / files_per_folder), files_per_folder});
    const fs::path game_job = ctx.work / "g_core";
    const fs::path game_cp = ctx.work / "g_cp";
    const auto job = [&](const char* mode) { return job_child(ctx.self, mode, source.string(), game_job.string(), "Mod"); };
    // -T makes game_cp itself the target instead of a Mod folder inside it; existing game files
    // are renamed with the .orig suffix before the link takes their place.
    const std::vector<std::string> cp{"cp", "-rsT", "--backup=simple", "--suffix=.orig", container.string(),
                                      game_cp.string()};

    std::vector<double> job_ms, cp_ms, restore_ms;
    // Runs rounds + 1 times: with 5 rounds, round 0 warms up and rounds 1 to 5 are kept.
    for (int round = 0; round <= ctx.rounds; ++round) {
        // Fresh game folders each round, so both contenders meet the same mix of existing files;
        // the snapshot is taken before linking so the restore can be compared with it.
        fs::remove_all(game_job);
        fs::remove_all(game_cp);
        make_game_files(game_job, names, backup_every);
        make_game_files(game_cp, names, backup_every);
        const Snapshot before = snapshot(game_job);
        double tj = 0;
        double tc = 0;
        // Alternating the order keeps either contender from always running on the caches the other
        // left.
        if (round % 2 == 0) {
            tj = timed(ctx, {container, game_job}, job("link"));
            tc = timed(ctx, {container, game_cp}, cp);
        } else {
            tc = timed(ctx, {container, game_cp}, cp);
            tj = timed(ctx, {container, game_job}, job("link"));
        }
        check_linked(container, game_job, names, backup_every);
        check_linked(container, game_cp, names, backup_every);
        // Only the core job is timed on unlink; cp has no counterpart that restores backups.
        const double tr = timed(ctx, {container, game_job}, job("unlink"));
        check_restored(game_job, before);
        if (round == 0) continue;
        job_ms.push_back(tj);
        cp_ms.push_back(tc);
        restore_ms.push_back(tr);
    }

    const std::string n = std::to_string(files);
    std::vector<Figure> figures;
    const auto add = [&](const std::string& name, const std::string& group, const std::string& who,
                         const std::vector<double>& ms) {
        Figure f;
        f.name = name;
        f.group = group;
        f.contender = who;
        f.timing = summarize(ms);
        f.units = static_cast<double>(files);
        figures.push_back(f);
    };
    add("link_backups_" + n + "_core", "link backups " + n, "core job", job_ms);
    add("link_backups_" + n + "_cp", "link backups " + n, "cp -rs --backup", cp_ms);
    add("unlink_backups_" + n + "_core", "unlink backups " + n, "core job (restores)", restore_ms);
    // Ratios are taken within the link group against the cp figure; the restore figure is in a
    // group of its own.
    set_ratios(figures, "link backups " + n, "cp -rs --backup");

    if (ctx.count_calls) {
        // Once more under strace, against the same programs over the empty container.
        fs::remove_all(game_job);
        fs::remove_all(game_cp);
        make_game_files(game_job, names, backup_every);
        make_game_files(game_cp, names, backup_every);
        // The restore is traced right after the link, so it has links and backups to undo.
        const SyscallCounts link = count_syscalls(job("link"), ctx.trace_file());
        const SyscallCounts restore = count_syscalls(job("unlink"), ctx.trace_file());
        const SyscallCounts copy = count_syscalls(cp, ctx.trace_file());
        // An empty container beside Mod in the same source folder, so the empty runs differ only
        // in having no files.
        fs::create_directories(source / "Empty");
        const auto empty_job = [&](const char* mode) {
            return job_child(ctx.self, mode, source.string(), game_job.string(), "Empty");
        };
        const SyscallCounts link_empty = count_syscalls(empty_job("link"), ctx.trace_file());
        const SyscallCounts restore_empty = count_syscalls(empty_job("unlink"), ctx.trace_file());
        const SyscallCounts copy_empty = count_syscalls(
            {"cp", "-rsT", "--backup=simple", "--suffix=.orig", (source / "Empty").string(), game_cp.string()},
            ctx.trace_file());
        const double units = static_cast<double>(files);
        const SyscallCounts* full[] = {&link, &copy, &restore};
        const SyscallCounts* empty[] = {&link_empty, &copy_empty, &restore_empty};
        for (std::size_t i = 0; i < figures.size(); ++i) {
            // Per-file calls are the full run less the empty run, divided by the files: 52,000
            // less 2,000 over 10,000 files gives 5 calls per file.
            figures[i].file_calls_per = static_cast<double>(file_calls(*full[i]) - file_calls(*empty[i])) / units;
            figures[i].syscalls_per = static_cast<double>(full[i]->total - empty[i]->total) / units;
        }
    }
    // Removes every fixture, so the next benchmark starts from an empty work folder.
    fs::remove_all(game_job);
    fs::remove_all(game_cp);
    fs::remove_all(source);
    return figures;
}

}  // namespace varnholt::bench
