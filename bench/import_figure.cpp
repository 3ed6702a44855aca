/*
 * Measures importing one zip archive. It writes 5,000 generated files and zips them with the zip
 * program. Then, in every round, each contender unpacks that same zip while its programs are
 * timed. The core import, and varnholt-cli when it is found, put the files into the container
 * below the source folder; unzip writes to a folder of its own, once with a sync after it. After
 * each run, the unpacked files and bytes are counted and must equal both the first run and the
 * file count. Round 0 is a warm-up; the later rounds become one figure per contender, with ratios
 * against unzip -q.
 */
#include "import_figure.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "child_modes.h"
#include "child_process.h"
#include "settings/settings_file.h"
#include "step_prepare.h"

namespace varnholt::bench {

namespace {

namespace fs = std::filesystem;

constexpr int file_count = 5000;
constexpr int files_per_folder = 50;
constexpr std::size_t random_bytes = 38000;  // packs to itself
constexpr int text_lines = 800;              // some 26 kB that pack to a tenth

// Every file: bytes that no compression shrinks, then lines of text, as textures and scripts
// are. The same for every round: a fixed generator.
void make_files(const fs::path& folder) {
    // A fixed seed feeds a xorshift generator, so every call writes the same bytes. Each file
    // takes the next 38,000 bytes of the stream, so the files also differ from each other.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::string random(random_bytes, '\0');
    for (int i = 0; i < file_count; ++i) {
        for (char& c : random) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            c = static_cast<char>(state);
        }
        // snprintf rather than "F" + std::to_string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
        char sub_name[16];
        char file_name[24];
        // Fifty files go to each folder: file 120 lands in F2 as f120.dat.
        std::snprintf(sub_name, sizeof sub_name, "F%d", i / files_per_folder);
        std::snprintf(file_name, sizeof file_name, "f%d.dat", i);
        const fs::path sub = folder / "Mods" / "tech" / "Bench" / sub_name;
        fs::create_directories(sub);
        std::ofstream out(sub / file_name, std::ios::binary);
        out << random;
        // The text lines carry the file's number, so the text part also differs from file to file.
        for (int line = 0; line < text_lines; ++line) out << "-- line " << line << " of file " << i << "\n";
    }
}

// The files below a folder and their bytes, to check that a contender unpacked everything.
std::pair<long, std::uintmax_t> count(const fs::path& folder) {
    long files = 0;
    std::uintmax_t bytes = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) {
            ++files;
            bytes += e.file_size();
        }
    return {files, bytes};
}

std::string cli_program(const std::string& self) {
    // Looks for the cli two folders above this program: a program at build/bench/bench gives
    // build/cli/varnholt-cli. The result is empty when that file is not executable.
    const fs::path path = fs::path(self).parent_path().parent_path() / "cli" / "varnholt-cli";
    return ::access(path.c_str(), X_OK) == 0 ? path.string() : std::string();
}

}  // namespace

std::vector<Figure> bench_import(const BenchContext& ctx) {
    const fs::path tree = ctx.work / "import_tree";
    const fs::path zip = ctx.work / "import.zip";
    make_files(tree);
    // Zips from inside the tree, so the archive's paths start at Mods. The tree is then removed,
    // leaving only the zip on disk.
    run_program({"sh", "-c", "cd '" + tree.string() + "' && zip -q -r '" + zip.string() + "' Mods"});
    fs::remove_all(tree);
    const std::uintmax_t zip_bytes = fs::file_size(zip);

    const fs::path source = ctx.work / "import_src";
    const fs::path game = ctx.work / "import_game";
    const fs::path unzipped = ctx.work / "import_unzip";
    fs::create_directories(game);
    const fs::path container = source / "import";
    // varnholt-cli with a settings file of the same source and game folders.
    const std::string cli = cli_program(ctx.self);
    const fs::path cli_dir = ctx.work / "import_cli";
    fs::create_directories(cli_dir);
    {
        SettingsMap settings = default_settings();
        settings.set_text("src_sg", source.string());
        settings.set_text("dst_sg", game.string());
        // The settings name the same source and game folders as the core import. The cli's
        // container therefore lands where the core's does, and the same count checks it.
        std::ofstream(cli_dir / CONFIG_FILE, std::ios::binary) << serialise_settings(settings);
    }

    // Each contender is one program, or two run back to back (the second timed too).
    struct Contender {
        std::string name, label;
        std::vector<std::vector<std::string>> steps;
        fs::path output;
        std::vector<double> ms;
        long peak_rss_kb = 0;  // of its first program
    };
    const std::vector<std::string> unzip{"unzip", "-q", zip.string(), "-d", unzipped.string()};
    std::vector<Contender> contenders{
        {"core", "core import", {import_child(ctx.self, source.string(), game.string(), zip.string())}, container, {}},
        {"unzip", "unzip -q", {unzip}, unzipped, {}},
        {"unzip_sync", "unzip -q; sync", {unzip, {"sync"}}, unzipped, {}},
    };
    // Without an executable cli, the cli contender and its figure are both left out.
    if (!cli.empty())
        contenders.push_back({"cli", "varnholt-cli import",
                              {{cli, "--config", (cli_dir / CONFIG_FILE).string(), "import", zip.string()}}, container, {}});

    std::pair<long, std::uintmax_t> expected{0, 0};
    for (int round = 0; round <= ctx.rounds; ++round) {
        // The order turns each round, so that none always follows another.
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            // With four contenders, round 2 runs them in the order 2, 3, 0, 1.
            Contender& c = contenders[(k + static_cast<std::size_t>(round)) % contenders.size()];
            // Removing the output first means the count after the run sees only this run's files.
            fs::remove_all(c.output);
            // The source folder must exist before the core or the cli can write the container into
            // it.
            fs::create_directories(source);
            prepare_timed_step(ctx, {game});
            double ms = 0;
            for (const std::vector<std::string>& step : c.steps) {
                const MeasuredRun run = run_measured(step);
                // The check compares addresses, so only the first program's peak counts. For
                // unzip_sync that program is unzip, not sync.
                if (&step == &c.steps.front()) c.peak_rss_kb = std::max(c.peak_rss_kb, run.max_rss_kb);
                // Only output that contains troubles= is checked, so unzip and sync pass this test
                // untouched.
                if (run.output.find("troubles=") != std::string::npos && child_value(run.output, "troubles") != 0)
                    throw std::runtime_error("the import reported trouble: " + run.output);
                // The times of all of a contender's programs add up, so unzip_sync's time includes
                // the sync.
                ms += run.ms;
            }
            const auto counted = count(c.output);
            // The first counted run sets what every later run must match. Every run, the first
            // included, must also hold exactly file_count files.
            if (expected.first == 0) expected = counted;
            if (counted != expected || counted.first != file_count)
                throw std::runtime_error(c.label + " unpacked " + std::to_string(counted.first) + " files of " +
                                         std::to_string(counted.second) + " bytes");
            fs::remove_all(c.output);
            // Round 0 still runs the checks, but its time is dropped.
            if (round > 0) c.ms.push_back(ms);
        }
    }

    const std::string group = "import " + std::to_string(file_count);
    std::vector<Figure> figures;
    for (const Contender& c : contenders) {
        Figure f;
        f.name = "import_" + std::to_string(file_count) + "_" + c.name;
        f.group = group;
        f.contender = c.label;
        f.timing = summarize(c.ms);
        f.units = file_count;
        // A peak of zero leaves the figure's peak at its default.
        if (c.peak_rss_kb > 0) f.peak_rss_kb = c.peak_rss_kb;
        f.extra = {{"zip_bytes", std::to_string(zip_bytes)}, {"unpacked_bytes", std::to_string(expected.second)}};
        if (c.name == "core" || c.name == "cli") f.target = "at most 1.2";
        figures.push_back(f);
    }
    // Every figure in the group gets its ratio against the unzip -q figure.
    set_ratios(figures, group, "unzip -q");
    std::fprintf(stderr, "import: a zip of %.1f MB, %d files of %.1f MB\n", static_cast<double>(zip_bytes) / 1e6,
                 file_count, static_cast<double>(expected.second) / 1e6);
    return figures;
}

}  // namespace varnholt::bench
