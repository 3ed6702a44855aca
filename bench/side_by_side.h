#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_context.h"
#include "report.h"

// Programs measured side by side over one fixture: round by round, in stages that follow
// each other (a job changes what the next stage sees), the entrants of a stage in an order
// that rotates from round to round.
namespace varnholt::bench {

namespace fs = std::filesystem;

using Argv = std::vector<std::string>;

// One fixture: containers in a source folder, the game folder the core works on, a second
// one for the shell's tools, and the settings file for varnholt-cli.
struct Setting {
    fs::path source;
    fs::path game;
    fs::path peer_game;
    fs::path config;
    std::vector<std::string> containers;
    long files = 0;  // of all the containers together
};

struct Entrant {
    std::string name;   // the BENCH name: verify_10000_cli, ...
    std::string group;  // the table's group: "verify 10000", ...
    std::string label;  // the table's contender: "varnholt-cli verify", ...
    std::function<std::vector<Argv>(const Setting&)> programs;  // run one after the other
    std::function<std::vector<fs::path>(const Setting&)> reads;  // made equally warm before it
    // Throws std::runtime_error when what the warm-up round printed is wrong; may be empty.
    std::function<void(const std::string& output)> check;
};

struct Stage {
    std::vector<Entrant> entrants;
    // After the stage in the warm-up round: throws unless the fixture is as it should be.
    std::function<void(const Setting&)> check;
};

// Runs the stages round by round, round 0 a warm-up whose output is checked and which is
// dropped, then every entrant once under strace over `full` and over `empty` (the same
// containers without files) when `count_calls`. Returns one figure per entrant with its
// median, peak memory and, when counted, file calls and calls per file.
std::vector<Figure> run_side_by_side(const BenchContext& ctx, const std::vector<Stage>& stages, const Setting& full,
                                     const Setting& empty, bool count_calls);

// The figure of that name; throws when there is none.
Figure& figure_named(std::vector<Figure>& figures, const std::string& name);

// Sets `name`'s ratio to `base`'s median (and, when `limit` > 0, a goal of at most `limit`,
// with what stops it where that is known).
void relate(std::vector<Figure>& figures, const std::string& name, const std::string& base, double limit,
            const std::string& what, const std::string& floor = {});

// How many links lie below `game`, links not followed.
long links_below(const fs::path& game);

}  // namespace varnholt::bench
