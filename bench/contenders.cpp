/*
 * Builds the list of contenders for one container size. Each contender holds factories that turn a
 * step's paths into the argument lists of the programs to run. The core job always comes first.
 * Then come the window's road when its program is known, cp with find, and lndir with no unlink
 * step. Last is stow, when the container is small enough.
 */
#include "contenders.h"

#include "child_modes.h"

namespace varnholt::bench {

namespace {

std::string container_path(const StepPaths& p) { return (p.source / p.container).string(); }

}  // namespace

std::vector<Contender> contenders(const BenchContext& ctx, long files) {
    std::vector<Contender> all;
    const std::string self = ctx.self;
    // The program path is copied into each factory, so the returned functions need nothing from
    // ctx after this call. mode points at a string literal, which lives for the whole program.
    const auto job = [self](const char* mode) {
        return [self, mode](const StepPaths& p) -> std::vector<Argv> {
            return {job_child(self, mode, p.source.string(), p.game.string(), p.container)};
        };
    };
    all.push_back({"core", "core", "core job", "core job", job("link"), job("unlink"), false});

    // An empty window path leaves the window's contender out, together with its figures.
    if (!ctx.window.empty()) {
        const std::string window = ctx.window;
        const auto road = [window](const char* mode) {
            return [window, mode](const StepPaths& p) -> std::vector<Argv> {
                // The window keeps its settings file in a folder of its own beside the game folder.
                return {{window, "--run-job", mode, p.source.string(), p.game.string(),
                         p.game.string() + ".settings", p.container}};
            };
        };
        all.push_back({"window", "window", "offscreen window road", "offscreen window road", road("link"), road("unlink"), true});
    }

    all.push_back({"cp", "find", "cp -rs", "find -delete (links, dirs)",
                   [](const StepPaths& p) -> std::vector<Argv> {
                       return {{"cp", "-rsT", container_path(p), p.game.string()}};
                   },
                   [](const StepPaths& p) -> std::vector<Argv> {
                       // Two programs run in order: the links go first, then a -depth pass over
                       // the folders, which visits each folder after its contents.
                       return {{"find", p.game.string(), "-type", "l", "-delete"},
                               {"find", p.game.string(), "-depth", "-type", "d", "-empty", "-delete"}};
                   },
                   false});

    // With no unlink factory and an empty unlink key, lndir contributes only a link step.
    all.push_back({"lndir", "", "lndir", "",
                   [](const StepPaths& p) -> std::vector<Argv> {
                       return {{"lndir", "-silent", container_path(p), p.game.string()}};
                   },
                   nullptr, false});

    // stow joins only while files is at most ctx.stow_max_files. Larger containers run without it.
    if (files <= ctx.stow_max_files) {
        const auto stow = [](bool remove) {
            return [remove](const StepPaths& p) -> std::vector<Argv> {
                Argv argv{"stow", "-d", p.source.string(), "-t", p.game.string(), "--no-folding"};
                // -D goes before the package name, so that stow deletes the package rather than
                // installing it.
                if (remove) argv.push_back("-D");
                argv.push_back(p.container);
                return {argv};
            };
        };
        all.push_back({"stow", "stow", "stow --no-folding", "stow -D --no-folding", stow(false), stow(true), false});
    }
    return all;
}

}  // namespace varnholt::bench
