// The benchmarks of the link and unlink job and of the scan, each side by side with what the
// shell does in one command. Builds its fixtures in a temporary folder, alternates the
// contenders round by round, checks the fixtures after every run and prints a table and one
// "BENCH ..." line per figure. It asserts no time: it fails only when a fixture check fails.
//
//   varnholt_bench [--rounds N] [--only link|scan|memory]...
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <string>

#include "bench_context.h"
#include "child_modes.h"
#include "job_figures.h"
#include "report.h"
#include "scan_figure.h"
#include "syscall_count.h"

namespace {

using namespace varnholt::bench;

std::filesystem::path make_work_folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/varnholt-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: varnholt_bench [--rounds N] [--only link|scan|memory]...\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = run_child_mode(argc, argv); status >= 0) return status;

    BenchContext ctx;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            ctx.rounds = std::atoi(argv[++i]);
            if (ctx.rounds < 1) usage();
        } else if (arg == "--only" && i + 1 < argc) {
            only.insert(argv[++i]);
        } else {
            usage();
        }
    }
    const auto wanted = [&](const char* part) { return only.empty() || only.count(part) > 0; };

    ctx.self = std::filesystem::read_symlink("/proc/self/exe").string();
    ctx.count_calls = can_count_syscalls();
    ctx.work = make_work_folder();
    int status = 0;
    try {
        if (!ctx.count_calls) std::fprintf(stderr, "strace is not installed: no system calls are counted\n");
        std::vector<Figure> figures;
        if (wanted("link")) {
            std::fprintf(stderr, "link and unlink, 20,000 files, %d rounds...\n", ctx.rounds);
            for (Figure& f : bench_link_jobs(ctx)) figures.push_back(std::move(f));
        }
        if (wanted("scan")) {
            std::fprintf(stderr, "scan of 1,000 containers, %d rounds...\n", 3 * ctx.rounds);
            figures.push_back(bench_scan(ctx));
        }
        if (wanted("memory")) {
            std::fprintf(stderr, "peak memory, 1,000 and 100,000 files...\n");
            for (Figure& f : bench_job_memory(ctx)) figures.push_back(std::move(f));
        }
        print_report(figures);
        std::printf("all fixtures checked: links made, game folders restored\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnholt_bench: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(ctx.work, ec);
    return status;
}
