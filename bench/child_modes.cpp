/*
 * Runs this benchmark's child modes. run_child_mode dispatches argv to one of four runners, each
 * doing a single link or unlink job, scan, import or container switch against the real file
 * system. Each runner prints its figures as space-separated key=value pairs on one line. The
 * parent builds the argv with job_child, switch_child, scan_child or import_child and reads the
 * numbers back with child_number or child_value, so the keys printed here and the keys looked up
 * there must match. Peak memory is VmHWM from /proc/self/status, read after the work.
 */
#include "child_modes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "mods/import_job.h"
#include "mods/container_list.h"
#include "mods/game_update.h"
#include "mods/job_plan.h"
#include "mods/link_job.h"
#include "mods/mod_scan.h"
#include "mods/record_file.h"
#include "quiet_host.h"
#include "timing.h"

namespace varnholt::bench {

namespace {

// The high-water mark of this process's resident memory, from the kernel's own record.
long peak_rss_kb() {
    // The line reads like "VmHWM:     1234 kB". substr(6) leaves the spaces and the unit, which
    // stol skips over and stops at, giving 1234. Without such a line the result is -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int run_job_child(const std::string& mode, const std::string& source, const std::string& destination,
                  const std::string& container) {
    QuietHost host({source, destination});
    // Read before the job so the parent can subtract it from the final peak: a start of 3000 kB
    // and a peak of 5200 kB mean 2200 kB of growth during the job.
    const long start_rss_kb = peak_rss_kb();
    // Only building the requests and running the job are timed, not the host setup or the memory
    // reads.
    const double ms = time_ms([&] {
        run_job(native_file_system(), host,
                requests_of({{PairId::saved_games, container}}, mode == "link" ? JobMode::link : JobMode::unlink));
    });
    std::printf("troubles=%d job_ms=%.3f start_rss_kb=%ld peak_rss_kb=%ld\n", host.troubles, ms, start_rss_kb,
                peak_rss_kb());
    return 0;
}

int run_import_child(const std::string& source, const std::string& destination, const std::string& archive) {
    QuietHost host({source, destination});
    const ImportOutcome out = run_import(native_file_system(), host, plan_import(native_file_system(), host, {archive, {}, {}, {}}));
    // An import that ends in any status other than imported is printed as one trouble even when
    // the host counted none, so the parent's troubles check fails for it.
    std::printf("troubles=%d files=%d peak_rss_kb=%ld\n", out.status == ImportOutcome::Status::imported ? host.troubles : 1,
                out.files_written, peak_rss_kb());
    return 0;
}

// The containers of `all` whose names begin with `prefix`, in list order.
std::vector<const Container*> named(const ContainerList& all, const std::string& prefix) {
    std::vector<const Container*> out;
    for (const Container& c : all)
        if (prefix != "-" && c.name.rfind(prefix, 0) == 0) out.push_back(&c);
    return out;
}

int run_switch_child(const std::string& how, const std::string& source, const std::string& destination,
                     const std::string& out, const std::string& in) {
    FileSystem& fs = native_file_system();
    QuietHost host({source, destination});
    const std::string record_path = (std::filesystem::path(destination).parent_path() / RECORD_FILE).string();
    // The clock lambda returns a fixed text, so each run writes the same time into the record.
    RecordFile record(fs, record_path, "varnholt_bench", 1, [] { return std::string("2026-01-01 00:00:00"); });
    PathTexts texts;
    texts[static_cast<std::size_t>(PairId::saved_games)] = {source, destination};
    texts[static_cast<std::size_t>(PairId::dcs_root)] = {source + "-none", destination + "-none"};  // no containers
    const ContainerList all = list_containers(fs, texts, Probe::none);
    // When the record does not yet know what is active, guess fills it from the listed containers
    // before the jobs use it as their journal.
    if (!record.known()) record.guess(all);
    JobControl control;
    control.journal = &record;
    const double ms = time_ms([&] {
        // "set" makes one job with switch_to, from the record's current state and the IN
        // containers. Any other value runs an unlink job for OUT (skipped when OUT is "-") and
        // then a link job for IN, both journaled to the same record.
        if (how == "set") {
            run_job(fs, host, all, switch_to(all, record.record(), named(all, in)), control);
        } else {
            if (out != "-") run_job(fs, host, all, entries_of(named(all, out), JobMode::unlink), control);
            run_job(fs, host, all, entries_of(named(all, in), JobMode::link), control);
        }
    });
    std::printf("troubles=%d job_ms=%.3f peak_rss_kb=%ld\n", host.troubles, ms, peak_rss_kb());
    return 0;
}

int run_scan_child(const std::string& source, const std::string& destination) {
    const std::vector<ModRow> rows = scan_source(native_file_system(), PairId::saved_games, source, destination);
    long active = 0;
    // The scan has no host, so troubles is printed as a literal 0 and only the row counts vary.
    for (const ModRow& row : rows) active += row.active ? 1 : 0;
    std::printf("troubles=0 rows=%zu active=%ld peak_rss_kb=%ld\n", rows.size(), active, peak_rss_kb());
    return 0;
}

}  // namespace

int run_child_mode(int argc, char** argv) {
    // -1 means argv is not a child mode, and the caller goes on as the normal benchmark. A known
    // mode flag with the wrong argument count prints a message and returns 2 instead.
    if (argc < 2) return -1;
    const std::string_view what = argv[1];
    if (what == "--run-job" && argc == 6) return run_job_child(argv[2], argv[3], argv[4], argv[5]);
    if (what == "--run-scan" && argc == 4) return run_scan_child(argv[2], argv[3]);
    if (what == "--run-import" && argc == 5) return run_import_child(argv[2], argv[3], argv[4]);
    if (what == "--run-switch" && argc == 7) return run_switch_child(argv[2], argv[3], argv[4], argv[5], argv[6]);
    if (what == "--run-job" || what == "--run-scan" || what == "--run-import" || what == "--run-switch") {
        std::fprintf(stderr, "wrong arguments for %s\n", argv[1]);
        return 2;
    }
    return -1;
}

std::vector<std::string> job_child(const std::string& self, const std::string& mode, const std::string& source,
                                   const std::string& destination, const std::string& container) {
    return {self, "--run-job", mode, source, destination, container};
}

std::vector<std::string> switch_child(const std::string& self, const std::string& how, const std::string& source,
                                      const std::string& destination, const std::string& out, const std::string& in) {
    return {self, "--run-switch", how, source, destination, out, in};
}

std::vector<std::string> scan_child(const std::string& self, const std::string& source,
                                    const std::string& destination) {
    return {self, "--run-scan", source, destination};
}

std::vector<std::string> import_child(const std::string& self, const std::string& source,
                                      const std::string& destination, const std::string& archive) {
    return {self, "--run-import", source, destination, archive};
}

double child_number(const std::string& output, const std::string& key) {
    const std::string needle = key + "=";
    std::size_t at = output.find(needle);
    // A match must start the output or follow a space or newline. So looking up "ms" skips the
    // "ms=" inside "job_ms=3.5", which follows '_'.
    while (at != std::string::npos && at > 0 && output[at - 1] != ' ' && output[at - 1] != '\n')
        at = output.find(needle, at + 1);
    if (at == std::string::npos) return -1;
    // stod reads the leading number and stops at the next space: in "troubles=0 job_ms=12.345
    // peak_rss_kb=900", key job_ms gives 12.345.
    return std::stod(output.substr(at + needle.size()));
}

long child_value(const std::string& output, const std::string& key) {
    // Truncates toward zero: a printed 12.9 becomes 12, and a missing key stays -1.
    return static_cast<long>(child_number(output, key));
}

}  // namespace varnholt::bench
