#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_context.h"

// What links a container into a game folder and unlinks it again: the core job, the
// window's road, and the shell's tools.
namespace varnholt::bench {

namespace fs = std::filesystem;

using Argv = std::vector<std::string>;

// Where one step works: a source folder holding the container, and the game folder.
struct StepPaths {
    fs::path source;
    std::string container;  // the container's name in the source folder
    fs::path game;
};

struct Contender {
    std::string key;           // for the BENCH names: core, window, cp, lndir, stow
    std::string unlink_key;    // the same for the unlink step: find for cp's links
    std::string link_label;    // for the table: "core job", "cp -rs", ...
    std::string unlink_label;
    // The programs of a step, run one after the other; a contender without one has no such step.
    std::function<std::vector<Argv>(const StepPaths&)> link;
    std::function<std::vector<Argv>(const StepPaths&)> unlink;
    // The time is the job's own ("job_ms=" in the child's output), not its process's: the
    // window's start-up and its rescan after the job are no part of the job.
    bool own_time = false;
};

// The contenders for a container of `files` files: the core job (this program as a child),
// the window's road (when built), cp -rs with find, lndir, and stow --no-folding (up to
// stow_max_files).
std::vector<Contender> contenders(const BenchContext& ctx, long files);

}  // namespace varnholt::bench
