/*
 * Times varnholt-cli's activate, verify, repair, conflicts and deactivate commands and their dry
 * runs against find and cp, over fixtures that each have their own settings file. Every fixture
 * comes as a pair of the same shape: a full setting whose containers hold files and an empty one
 * with the same containers but no files, both handed to run_side_by_side. Stages run in order,
 * since verify needs the links that activate made and deactivate needs them too; a stage may end
 * with a check of the link counts in both game folders. Afterwards relate sets each figure's ratio
 * target against a baseline, some with a note on what keeps it above that.
 */
#include "check_figures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "mod_tree.h"
#include "side_by_side.h"

namespace varnholt::bench {

namespace {

// bench_checks refuses any file count that is not a multiple of this.
constexpr int files_per_folder = 50;

// What stops the figures that do not meet their targets, as far as it is known.
constexpr const char* verify_floor =
    "verify reads two trees: each container file's write time ('changed since linked') besides each link, as many "
    "file calls as find (2.2 per file) but over twice the folders";
// These notes go with a target as its last argument, telling what work the program does that its
// counterpart does not.
constexpr const char* shared_unlink_floor =
    "each link's text is read before it goes (only a container's own links are taken out), each container's folders "
    "are walked twice (counted for the one progress bar, then by the job) and each game folder opened once per "
    "container; find -delete reads no link and walks no container";
constexpr const char* dry_memory_floor = "the dry run keeps every change it pictured, for later containers and the clean-up";
// Every container uses the same 224 folder names, so all containers' files land in the same game
// folders; with 50 containers that is 100,800 files.
constexpr TreeShape shared_shape{224, 9};  // 2,016 files per container, in the same 224 folders

// Escapes backslashes and double quotes so a path can stand inside a JSON string: a"b becomes
// a\"b.
std::string json_text(const fs::path& path) {
    std::string out;
    for (const char c : path.string()) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Containers named `names` in folder/src, each of `shape` (or empty), an empty game folder
// for each side and a settings file whose other pair is empty too.
Setting make_setting(const fs::path& folder, const std::vector<std::string>& names, const TreeShape& shape,
                     bool with_files) {
    Setting s;
    s.source = folder / "src";
    s.game = folder / "game";
    s.peer_game = folder / "peer";
    s.config = folder / "varnholt.json";
    s.containers = names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each container's files have names of their own: they share the folders, not the files.
        std::string prefix;
        // With one container no prefix is added; with three, the files begin with c0_, c1_ and
        // c2_, so no two containers have a file of the same path.
        if (names.size() > 1) prefix.append(1, 'c').append(std::to_string(i)).append(1, '_');
        // Without files the container is still made, one folder with no files, so the empty
        // setting names the same containers.
        const auto files = make_container(s.source / names[i], with_files ? shape : TreeShape{1, 0}, prefix);
        // The sum over all containers, and 0 for the empty setting.
        s.files += static_cast<long>(files.size());
    }
    // The peer folder is named in no settings file, so only the shell contenders touch it;
    // root_src and root_game give the second pair its empty folders.
    for (const char* f : {"game", "peer", "root_src", "root_game"}) fs::create_directories(folder / f);
    std::ofstream(s.config) << "{\n    \"src_sg\": \"" << json_text(s.source) << "\",\n    \"dst_sg\": \""
                            << json_text(s.game) << "\",\n    \"src_root\": \"" << json_text(folder / "root_src")
                            << "\",\n    \"dst_root\": \"" << json_text(folder / "root_game") << "\"\n}\n";
    return s;
}

// A text check of what a program printed in the warm-up round.
std::function<void(const std::string&)> expect_text(const std::string& what, const std::string& text) {
    // Throws with the first 400 characters of what was printed when the text is absent.
    return [what, text](const std::string& printed) {
        if (printed.find(text) == std::string::npos)
            throw std::runtime_error(what + " did not print \"" + text + "\": " + printed.substr(0, 400));
    };
}

// Counts newline characters: find printing one link text per line gives exactly `files` lines.
std::function<void(const std::string&)> expect_lines(const std::string& what, long lines) {
    return [what, lines](const std::string& printed) {
        const long n = static_cast<long>(std::count(printed.begin(), printed.end(), '\n'));
        if (n != lines)
            throw std::runtime_error(what + " printed " + std::to_string(n) + " lines, not " + std::to_string(lines));
    };
}

// Counts links below both game folders: `core` in the CLI's, `peer` in the one the shell
// contenders write to.
std::function<void(const Setting&)> expect_links(long core, long peer) {
    return [core, peer](const Setting& s) {
        const long a = links_below(s.game);
        const long b = links_below(s.peer_game);
        if (a != core || b != peer)
            throw std::runtime_error("links after the step: " + std::to_string(a) + " in the game folder, " +
                                     std::to_string(b) + " in the peer's, not " + std::to_string(core) + " and " +
                                     std::to_string(peer));
    };
}

// varnholt-cli with the fixture's settings file.
std::function<std::vector<Argv>(const Setting&)> cli(const BenchContext& ctx, std::vector<std::string> words) {
    // The closure keeps its own copy of the program and the words and builds one command per
    // setting, with --config pointing at that setting's own file, so the same stage runs over the
    // full and the empty fixture.
    const std::string program = ctx.cli;
    return [program, words](const Setting& s) -> std::vector<Argv> {
        Argv argv{program, "--config", s.config.string()};
        argv.insert(argv.end(), words.begin(), words.end());
        return {argv};
    };
}

// One find that prints each link's text on its own line, the shell's way of reading every link as
// verify does.
std::vector<Argv> read_link_texts(const Setting& s) {
    return {{"find", s.game.string(), "-type", "l", "-printf", "%l\\n"}};
}

// The folders each step reads: the containers and the game folder written by its contender.
std::vector<fs::path> game_reads(const Setting& s) { return {s.source, s.game}; }
std::vector<fs::path> peer_reads(const Setting& s) { return {s.source, s.peer_game}; }

}  // namespace

std::vector<Figure> bench_checks(const BenchContext& ctx, long files, bool count_calls, bool memory_goals) {
    if (files % files_per_folder != 0)
        throw std::runtime_error("the number of files must be a multiple of " + std::to_string(files_per_folder));
    const fs::path folder = ctx.work / "checks";
    const TreeShape shape{static_cast<int>(files / files_per_folder), files_per_folder};
    const Setting full = make_setting(folder / "full", {"Mod"}, shape, true);
    const Setting empty = make_setting(folder / "empty", {"Mod"}, shape, false);
    const std::string n = std::to_string(files);
    const std::string one = "SavedGames/Mod";

    const std::string verify_group = "verify " + n;
    const std::string activate_group = "activate " + n;
    const std::string deactivate_group = "deactivate " + n;
    // The order holds the fixture's state: the activate dry run sees nothing linked yet, verify
    // and repair see every file linked, and the deactivate dry run comes before the deactivation
    // removes the links again.
    const std::vector<Stage> stages{
        {{{"activate_dry_" + n + "_cli", activate_group, "activate --dry-run", cli(ctx, {"activate", "--dry-run", one}),
           game_reads, expect_text("activate --dry-run", "link " + n)}},
         nullptr},
        {{{"activate_" + n + "_cli", activate_group, "varnholt-cli activate", cli(ctx, {"activate", one}), game_reads,
           nullptr}},
         expect_links(files, 0)},
        {{{"verify_" + n + "_cli", verify_group, "varnholt-cli verify", cli(ctx, {"verify"}), game_reads,
           expect_text("verify", n + " linked, no problems")},
          {"verify_" + n + "_find", verify_group, "find -type l -printf '%l'", read_link_texts, game_reads,
           expect_lines("find -printf", files)},
          {"repair_dry_" + n + "_cli", verify_group, "repair --dry-run", cli(ctx, {"repair", "--dry-run"}), game_reads,
           expect_text("repair --dry-run", "Nothing to repair.")}},
         nullptr},
        {{{"deactivate_dry_" + n + "_cli", deactivate_group, "deactivate --dry-run",
           cli(ctx, {"deactivate", "--dry-run", one}), game_reads, expect_text("deactivate --dry-run", "unlink " + n)}},
         nullptr},
        {{{"deactivate_" + n + "_cli", deactivate_group, "varnholt-cli deactivate", cli(ctx, {"deactivate", one}),
           game_reads, nullptr}},
         expect_links(0, 0)},
    };
    std::vector<Figure> figures = run_side_by_side(ctx, stages, full, empty, count_calls);
    fs::remove_all(folder);

    // verify is held to the time of find over the same links, with the note on why it reads more.
    relate(figures, "verify_" + n + "_cli", "verify_" + n + "_find", 1.0,
           "verify " + n + " files / find -type l -printf '%l'", verify_floor);
    relate(figures, "verify_" + n + "_find", "verify_" + n + "_find", 0, {});
    // repair --dry-run may take up to 1.1 times verify.
    relate(figures, "repair_dry_" + n + "_cli", "verify_" + n + "_cli", 1.1,
           "repair --dry-run " + n + " files / verify");
    for (const char* job : {"activate", "deactivate"}) {
        const std::string step = std::string(job) + "_" + n + "_cli";
        // Each dry run may take up to 0.6 times the job it pictures.
        relate(figures, std::string(job) + "_dry_" + n + "_cli", step, 0.6,
               std::string(job) + " --dry-run " + n + " files / " + job,
               "the dry run reads what the job reads (a deactivation each link's text) and keeps its picture; it "
               "saves only the job's changes");
        relate(figures, step, step, 0, {});
    }
    // Memory goals go only to the CLI's checks and dry runs: "activate_dry_10000_cli" does not
    // begin with "activate_10000", so it keeps a goal while the real activate and deactivate, the
    // find figures and those without a peak are skipped.
    if (memory_goals) {
        for (Figure& f : figures) {
            if (f.name.find("_cli") == std::string::npos || f.name.rfind("activate_" + n, 0) == 0 ||
                f.name.rfind("deactivate_" + n, 0) == 0 || !f.peak_rss_kb)
                continue;
            // Dry runs carry the note that they keep every change they pictured.
            const bool dry = f.name.find("_dry_") != std::string::npos;
            f.goals.push_back({"peak memory, " + f.contender + " at " + n + " files", "<= 16384 kB", 16384,
                               static_cast<double>(*f.peak_rss_kb), dry ? dry_memory_floor : ""});
        }
    }
    return figures;
}

// Names run Mod_00, Mod_01 and on; from 100 containers they take three digits, which the 16-byte
// buffer still holds.
std::vector<Figure> bench_shared_folders(const BenchContext& ctx, int containers) {
    const fs::path folder = ctx.work / "shared";
    std::vector<std::string> names;
    for (int i = 0; i < containers; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Mod_%02d", i);
        names.push_back(name);
    }
    const Setting full = make_setting(folder / "full", names, shared_shape, true);
    const Setting empty = make_setting(folder / "empty", names, shared_shape, false);
    // All containers' files together: 50 containers of 2,016 give 100,800.
    const long files = full.files;
    const std::string k = "k" + std::to_string(containers);
    const std::string title = "shared " + k + " ";
    const std::string prefix = "shared_" + k + "_";

    // One cp per container, all into the same peer folder; -T merges each container's tree into
    // it, as the containers share their folders.
    const auto cp_each = [](const Setting& s) {
        std::vector<Argv> programs;
        for (const std::string& c : s.containers)
            programs.push_back({"cp", "-rsT", (s.source / c).string(), s.peer_game.string()});
        return programs;
    };
    // The second find removes the folders left empty; -depth takes children before their parents,
    // so a parent emptied by its children's removal goes too.
    const auto find_twice = [](const Setting& s) -> std::vector<Argv> {
        return {{"find", s.peer_game.string(), "-type", "l", "-delete"},
                {"find", s.peer_game.string(), "-depth", "-type", "d", "-empty", "-delete"}};
    };
    std::vector<Stage> stages{
        {{{prefix + "activate_cli", title + "activate", "varnholt-cli activate --all", cli(ctx, {"activate", "--all"}),
           game_reads, nullptr},
          {prefix + "activate_cp", title + "activate", "cp -rs (each container)", cp_each, peer_reads, nullptr}},
         expect_links(files, files)},
        {{{prefix + "verify_cli", title + "verify", "varnholt-cli verify", cli(ctx, {"verify"}), game_reads,
           expect_text("verify", "no problems")},
          {prefix + "verify_find", title + "verify", "find -type l -printf '%l'", read_link_texts, game_reads,
           expect_lines("find -printf", files)}},
         nullptr},
    };
    // Only with two or more containers; since each container's files have names of their own, the
    // CLI must print "No conflicts.".
    if (containers > 1) {
        stages.push_back({{{prefix + "conflicts_cli", title + "conflicts", "varnholt-cli conflicts",
                            cli(ctx, {"conflicts"}), game_reads, expect_text("conflicts", "No conflicts.")},
                           {prefix + "conflicts_find", title + "conflicts", "find (the containers)",
                            [](const Setting& s) -> std::vector<Argv> { return {{"find", s.source.string()}}; },
                            game_reads, nullptr}},
                          nullptr});
    }
    stages.push_back({{{prefix + "deactivate_cli", title + "deactivate", "varnholt-cli deactivate --all",
                        cli(ctx, {"deactivate", "--all"}), game_reads, nullptr},
                       {prefix + "deactivate_find", title + "deactivate", "find -delete (links, dirs)", find_twice,
                        peer_reads, nullptr}},
                      expect_links(0, 0)});

    // File calls are counted for every shared run.
    std::vector<Figure> figures = run_side_by_side(ctx, stages, full, empty, true);
    fs::remove_all(folder);

    // For example " (50 containers in 224 folders, 100800 files)".
    const std::string of = " (" + std::to_string(containers) + (containers == 1 ? " container" : " containers") +
                           " in 224 folders, " + std::to_string(files) + " files)";
    relate(figures, prefix + "activate_cli", prefix + "activate_cp", 0, {});
    relate(figures, prefix + "activate_cp", prefix + "activate_cp", 0, {});
    relate(figures, prefix + "verify_cli", prefix + "verify_find", 1.0, "verify / find -printf '%l'" + of, verify_floor);
    relate(figures, prefix + "verify_find", prefix + "verify_find", 0, {});
    if (containers > 1) {
        relate(figures, prefix + "conflicts_cli", prefix + "conflicts_find", 1.0,
               "conflicts / find over the containers" + of);
        relate(figures, prefix + "conflicts_find", prefix + "conflicts_find", 0, {});
    }
    // deactivate --all may take up to 1.2 times the two finds, with the note on the link reads and
    // second walk it does.
    relate(figures, prefix + "deactivate_cli", prefix + "deactivate_find", 1.2, "deactivate --all / find x2" + of,
           shared_unlink_floor);
    relate(figures, prefix + "deactivate_find", prefix + "deactivate_find", 0, {});
    return figures;
}

}  // namespace varnholt::bench
