// The benchmarks of the link and unlink job, of the scan and of the import, each side by side
// with what the shell does. Builds its fixtures in a temporary folder, alternates the contenders round by
// round, checks what each contender did and prints a table and one "BENCH ..." line per
// figure. It asserts no time: it fails only when a check fails.
//
//   varnholt_bench [--rounds N] [--sizes N,N,...] [--shared K,K,...] [--long-files N] [--stow-max-files N]
//                  [--settle-ms N] [--cold] [--only jobs|long|backups|sets|scan|start|import|checks|shared|ui]...
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "backup_figures.h"
#include "bench_context.h"
#include "check_figures.h"
#include "child_modes.h"
#include "child_process.h"
#include "contender_figures.h"
#include "import_figure.h"
#include "report.h"
#include "scan_figure.h"
#include "set_switch_figures.h"
#include "startup_figure.h"
#include "syscall_count.h"

namespace {

using namespace varnholt::bench;

// A short folder name, so that the fixtures' link texts fit in the inode (see the README).
std::filesystem::path make_work_folder() {
    // TMPDIR is used only when set and not empty; otherwise /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vb-XXXXXX";
    // mkdtemp rewrites the trailing X's in the string's own buffer, so `pattern` holds the made
    // folder's path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

// Exits with status 2, apart from 1, which main returns when a check or fixture fails.
[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: varnholt_bench [--rounds N] [--sizes N,N,...] [--shared K,K,...] [--long-files N]\n"
                 "                      [--stow-max-files N]\n"
                 "                      [--settle-ms N] [--cold] [--only jobs|long|backups|sets|scan|start|import|checks|shared|ui]...\n");
    std::exit(2);
}

// The whole text must be a decimal number of zero or more: "12x", "" and "-3" all end in usage,
// "0" is accepted.
long number_arg(const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 0) usage();
    return n;
}

// Reads a comma list of positive numbers, used for both --sizes and --shared: "10000,,5" fails on
// the empty item, and an empty text fails because no size is left.
std::vector<long> sizes_arg(const std::string& text) {
    std::vector<long> sizes;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        const long n = number_arg(item.c_str());
        if (n <= 0) usage();
        sizes.push_back(n);
    }
    if (sizes.empty()) usage();
    return sizes;
}

// A program of the same build (relative to this one's folder), when it was built.
std::string built_program(const std::string& self, const char* relative) {
    // Looked up beside this program, so "../cli/varnholt-cli" is taken from the build folder next
    // to the bench's own; a path that is not executable yields the empty string, which the callers
    // read as not built.
    const std::filesystem::path path = std::filesystem::path(self).parent_path() / relative;
    return ::access(path.c_str(), X_OK) == 0 ? path.lexically_normal().string() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    // This program is started again as the core job's child; a status of 0 or more means the
    // arguments named a child mode, which has run, and the bench itself does not start.
    if (const int status = run_child_mode(argc, argv); status >= 0) return status;

    BenchContext ctx;
    std::set<std::string> only;
    // A value flag given last has no value, so it falls through to usage like an unknown argument.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--rounds" && has_value) {
            // At least one timed round is required, as round 0 of each figure is only the warm-up.
            ctx.rounds = static_cast<int>(number_arg(argv[++i]));
            if (ctx.rounds < 1) usage();
        } else if (arg == "--sizes" && has_value) {
            ctx.sizes = sizes_arg(argv[++i]);
        } else if (arg == "--shared" && has_value) {
            // --shared replaces the default counts instead of adding to them.
            ctx.shared_counts.clear();
            for (const long k : sizes_arg(argv[++i])) ctx.shared_counts.push_back(static_cast<int>(k));
        } else if (arg == "--long-files" && has_value) {
            // 0 is accepted here and leaves out the long-link run, which needs a count above 0.
            ctx.long_files = number_arg(argv[++i]);
        } else if (arg == "--stow-max-files" && has_value) {
            ctx.stow_max_files = number_arg(argv[++i]);
        } else if (arg == "--settle-ms" && has_value) {
            ctx.settle_ms = static_cast<int>(number_arg(argv[++i]));
        } else if (arg == "--cold") {
            ctx.cold = true;
        } else if (arg == "--only" && has_value) {
            // --only can be repeated; each use adds one part, and with none given every part runs.
            only.insert(argv[++i]);
        } else {
            usage();
        }
    }
    const auto wanted = [&](const char* part) { return only.empty() || only.count(part) > 0; };

    // The absolute path of the running program, which both starts the job's children and locates
    // the programs of the same build.
    ctx.self = std::filesystem::read_symlink("/proc/self/exe").string();
    ctx.window = built_program(ctx.self, "varnholt_window_bench");
    ctx.cli = built_program(ctx.self, "../cli/varnholt-cli");
    ctx.app = built_program(ctx.self, "../app/varnholt");
    ctx.bare_window = built_program(ctx.self, "varnholt_bare_window");
    ctx.count_calls = can_count_syscalls();
    ctx.work = make_work_folder();
    int status = 0;
    try {
        if (!ctx.count_calls) std::fprintf(stderr, "strace is not installed: no file calls are counted\n");
        if (ctx.window.empty()) std::fprintf(stderr, "the window was not built: no window road\n");
        if (ctx.cli.empty()) std::fprintf(stderr, "varnholt-cli was not built: no checks, no dry runs\n");
        std::printf("fixtures in %s; before each timed step: sync, %s, %d ms pause\n", ctx.work.c_str(),
                    ctx.cold ? "page cache dropped" : "the step's folders walked (equally warm for all)",
                    ctx.settle_ms);
        std::vector<Figure> figures;
        const auto append = [&](std::vector<Figure> more) {
            for (Figure& f : more) figures.push_back(std::move(f));
        };
        // The figures of all sizes are gathered first, because scaling_figures compares each
        // contender across the sizes in ctx.sizes; only the first size also counts file calls, as
        // its progress line says.
        if (wanted("jobs")) {
            std::vector<Figure> sized;
            for (std::size_t i = 0; i < ctx.sizes.size(); ++i) {
                const long n = ctx.sizes[i];
                std::fprintf(stderr, "link and unlink, %ld files, %d rounds after a warm-up%s...\n", n, ctx.rounds,
                             i == 0 ? ", then the file calls counted" : "");
                for (Figure& f : bench_contenders(ctx, {std::to_string(n), n, false, i == 0})) sized.push_back(f);
            }
            append(sized);
            append(scaling_figures(sized, ctx.sizes));
        }
        if (wanted("long") && ctx.long_files > 0) {
            std::fprintf(stderr, "link and unlink with long link texts, %ld files, %d rounds...\n", ctx.long_files,
                         ctx.rounds);
            append(bench_contenders(ctx, {"long_" + std::to_string(ctx.long_files), ctx.long_files, true, false}));
        }
        // The backup run uses only the first size.
        if (wanted("backups")) {
            std::fprintf(stderr, "link over game files and restore, %ld files, %d rounds...\n", ctx.sizes.front(),
                         ctx.rounds);
            append(bench_backups(ctx, ctx.sizes.front()));
        }
        // The checks need varnholt-cli; file calls are counted for the first size and memory goals
        // set for the last one only.
        if (wanted("checks") && !ctx.cli.empty()) {
            std::vector<Figure> sized;
            for (std::size_t i = 0; i < ctx.sizes.size(); ++i) {
                const long n = ctx.sizes[i];
                std::fprintf(stderr, "verify, repair --dry-run and the dry runs, %ld files, %d rounds after a warm-up%s...\n",
                             n, ctx.rounds, i == 0 ? ", then the file calls counted" : "");
                for (Figure& f : bench_checks(ctx, n, i == 0, i + 1 == ctx.sizes.size())) sized.push_back(f);
            }
            append(sized);
            append(scaling_figures(sized, ctx.sizes));
        }
        if (wanted("shared") && !ctx.cli.empty()) {
            for (const int k : ctx.shared_counts) {
                std::fprintf(stderr, "%d containers sharing their folders, %d rounds after a warm-up, then the file calls counted...\n",
                             k, ctx.rounds);
                append(bench_shared_folders(ctx, k));
            }
        }
        if (wanted("sets")) {
            std::fprintf(stderr, "set switch of 10 containers x 2,000 files against the two plain jobs, %d rounds...\n",
                         ctx.rounds);
            append(bench_set_switch(ctx, 10, 2000));
        }
        if (wanted("scan")) {
            std::fprintf(stderr, "scan of 1,000 containers, %d rounds...\n", 3 * ctx.rounds);
            append(bench_scan(ctx));
        }
        if (wanted("import")) {
            std::fprintf(stderr, "import of a zip of 5,000 files, %d rounds...\n", ctx.rounds);
            append(bench_import(ctx));
        }
        // The start figure needs both the window's program and the bare window to compare it with.
        if (wanted("start") && !ctx.app.empty() && !ctx.bare_window.empty()) {
            std::fprintf(stderr, "the window's start with 1,000 containers beside a bare Qt window, %d rounds...\n",
                         3 * ctx.rounds);
            append(bench_startup(ctx));
        }
        print_report(figures,
                     "(median of the rounds, in brackets the fastest and the slowest; us/unit: median per file "
                     "or container; ratio: to cp -rs, find or the group's baseline; file calls and calls: "
                     "system calls per unit under strace -f, less the same program on an empty container; "
                     "peak RSS: VmHWM of the contender's process as it exits, the highest of the rounds)");
        std::printf("all fixtures checked: every contender's links counted and followed after the warm-up round, "
                    "every unlinked game folder empty of files and links, every job child without trouble, "
                    "what every check and dry run printed\n");
        // Runs after the report; stdout is flushed first so the report is out before the stderr
        // progress line and the program's own output.
        if (wanted("ui") && !ctx.window.empty()) {
            std::fflush(stdout);
            std::fprintf(stderr, "blocking calls to the window's UI thread, %d rounds...\n", ctx.rounds);
            std::fputs(run_program_output({ctx.window, "--ui-calls", "--rounds", std::to_string(ctx.rounds)}).c_str(),
                       stdout);
        }
        // The targets are printed last, after any UI-call output.
        print_targets(figures);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnholt_bench: %s\n", e.what());
        status = 1;
    }
    // The error code keeps a failed removal from throwing, so the status already set is what is
    // returned.
    std::error_code ec;
    std::filesystem::remove_all(ctx.work, ec);
    return status;
}
