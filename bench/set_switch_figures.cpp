#include "set_switch_figures.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "child_modes.h"
#include "child_process.h"
#include "mod_tree.h"
#include "step_prepare.h"

namespace varnholt::bench {

namespace {

constexpr int files_per_folder = 50;

std::string container_name(char set, int i) {
    char name[8];
    std::snprintf(name, sizeof name, "%c%02d", set, i);
    return name;
}

// The game's own file, which keeps its folder from ending up empty, as in a real game folder.
constexpr const char* game_file = "game.cfg";

// Every entry below `game` but the game's file is a folder or a link into one of the set's
// containers, and there is one link per file of the set.
void check_switched(const fs::path& game, const fs::path& source, char set, long links) {
    long found = 0;
    for (const auto& [path, what] : snapshot(game)) {
        if (what == "dir" || path == game_file) continue;
        if (what.rfind("link:" + (source / std::string(1, set)).string(), 0) != 0)
            throw std::runtime_error("after the switch to " + std::string(1, set) + ": " + path + " is " + what);
        ++found;
    }
    if (found != links)
        throw std::runtime_error("after the switch to " + std::string(1, set) + ": " + std::to_string(found) +
                                 " links instead of " + std::to_string(links));
}

}  // namespace

std::vector<Figure> bench_set_switch(const BenchContext& ctx, int containers, int files) {
    const fs::path source = ctx.work / "sets";
    const fs::path game = ctx.work / "sets_game" / "g";
    fs::remove_all(source);
    fs::remove_all(game.parent_path());
    fs::create_directories(game);
    std::ofstream(game / game_file) << "game\n";
    // Each container's files lie below a folder of its own name, so that no two share a target.
    for (const char set : {'A', 'B'})
        for (int i = 0; i < containers; ++i) {
            const std::string name = container_name(set, i);
            fs::create_directories(source / name);
            make_container(source / name / name, TreeShape{files / files_per_folder, files_per_folder});
        }
    const long links = static_cast<long>(containers) * files;

    const auto step = [&](const char* how, char out, char in) {
        prepare_timed_step(ctx, {source, game});
        const MeasuredRun run = run_measured(
            switch_child(ctx.self, how, source.string(), game.string(), std::string(1, out), std::string(1, in)));
        if (child_value(run.output, "troubles") != 0) throw std::runtime_error("the switch reported trouble: " + run.output);
        check_switched(game, source, in, links);
        return child_number(run.output, "job_ms");
    };
    run_measured(switch_child(ctx.self, "plain", source.string(), game.string(), "-", "A"));
    check_switched(game, source, 'A', links);

    std::vector<double> set_ms, plain_ms;
    for (int round = 0; round <= ctx.rounds; ++round) {
        // A is active at each round's start; each way goes there and back.
        const bool set_first = round % 2 == 0;
        for (const char* how : {set_first ? "set" : "plain", set_first ? "plain" : "set"}) {
            const double there = step(how, 'A', 'B');
            const double back = step(how, 'B', 'A');
            if (round == 0) continue;
            std::vector<double>& into = std::string(how) == "set" ? set_ms : plain_ms;
            into.push_back(there);
            into.push_back(back);
        }
    }
    fs::remove_all(source);
    fs::remove_all(game.parent_path());

    const std::string n = std::to_string(containers) + "x" + std::to_string(files);
    const std::string group = "set switch " + n;
    std::vector<Figure> figures;
    for (const auto& [who, ms] : {std::pair{"two plain jobs", &plain_ms}, std::pair{"set switch", &set_ms}}) {
        Figure f;
        f.name = "set_switch_" + n + (std::string(who) == "set switch" ? "_set" : "_plain");
        f.group = group;
        f.contender = who;
        f.timing = summarize(*ms);
        f.units = 2.0 * static_cast<double>(links);  // every file of one set out, every one of the other in
        figures.push_back(f);
    }
    figures.back().target = "<=1.05";
    set_ratios(figures, group, "two plain jobs");
    return figures;
}

}  // namespace varnholt::bench
