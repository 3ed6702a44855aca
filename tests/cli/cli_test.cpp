/*
 * End-to-end tests of varnholt-cli, run as a child process in sandboxes whose settings file names
 * the folders `sg`, `game`, `root` and `install`. A tree lists entries as `path=content` files,
 * `path/` folders and `path->target` links. Each test checks the exit status (0, 1 or 2), whether
 * standard error holds exactly one line or nothing, and the output. That output is time-stamped
 * job lines, plain or JSON reports, a progress bar on a terminal, dry-run plans, import plans and
 * found game folders.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_run.h"
#include "cli_sandbox.h"
#include "container_sandbox.h"
#include "settings/json_reader.h"
#include "settings/settings_file.h"
#include "temp_dir.h"
#include "test_archives.h"

namespace varnholt {
namespace {

using test::CliSandbox;
using test::run_cli;
using test::Tree;

// `Both` exists in `sg` and in `root`, so a bare `Both` is ambiguous. `game/x.lua` is a plain file
// with a `.orig` beside it, and `install/Bin/c.dll` links to C's file.
const Tree two_pairs{"sg/A/x.lua=A", "sg/A/Sub/y.lua=A", "sg/Both/z.lua=B", "root/Both/Bin/z.dll=B",
                     "root/C/Bin/c.dll=C", "game/x.lua=game", "game/x.lua.orig=old",
                     "install/Bin/c.dll->@/root/C/Bin/c.dll"};

// Splits on `'\n'` and drops the breaks; a last piece with no break is kept, so `"a\nb"` gives
// `{"a", "b"}` and `""` gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// "[HH:MM:SS] " with a time of day.
bool starts_with_time(const std::string& line) {
    // Fixes the 11-character frame: `[` at 0, colons at 3 and 6, and `] ` at 9 and 10.
    if (line.size() < 11 || line[0] != '[' || line[3] != ':' || line[6] != ':' || line.compare(9, 2, "] ") != 0)
        return false;
    for (const int at : {1, 2, 4, 5, 7, 8})
        if (line[at] < '0' || line[at] > '9') return false;
    // The hour is compared as text against `"24"`, and the tens digits of minutes and seconds must
    // be below 6: `[23:59:59] ` passes, `[24:00:00] ` and `[12:60:00] ` fail.
    return line.compare(1, 2, "24") < 0 && line[4] < '6' && line[7] < '6';
}

TEST(Cli, ExitStatuses) {
    const CliSandbox box(two_pairs);
    std::filesystem::create_directory(box.dir.path() / "elsewhere");
    std::ofstream(box.dir.path() / "broken.json") << "{\"src_sg\": ";
    // The note alone fills `MAX_SETTINGS_BYTES`, and the surrounding JSON puts the file over the
    // limit.
    std::ofstream(box.dir.path() / "big.json") << "{\"note\": \"" << std::string(MAX_SETTINGS_BYTES, 'x') << "\"}";
    // Reading a FIFO with no writer would block, so this case shows the file is refused before it
    // is read.
    ASSERT_EQ(::mkfifo((box.dir.path() / "fifo.json").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of the one line on standard error; "" for none
    };
    const Case cases[] = {
        {{"frobnicate"}, 2, "varnholt-cli: unknown command \"frobnicate\": the commands are list, activate, deactivate"},
        {{}, 2, "varnholt-cli: A subcommand is required"},
        {{"activate"}, 2, "varnholt-cli: name at least one container, or --all"},
        {{"activate", "A", "--all"}, 2, "varnholt-cli: name containers or --all, not both"},
        {{"activate", "Nope"}, 2, "varnholt-cli: no container \"Nope\""},
        {{"verify", "Both"}, 2, "varnholt-cli: \"Both\" is in both pairs: name it \"SavedGames/Both\" or \"DCS Root/Both\""},
        {{"activate", "--json", "A"}, 2, "varnholt-cli: --json requires --dry-run"},
        {{"--config", "missing.json", "list"}, 2, "varnholt-cli: no settings file \"missing.json\""},
        {{"--config", "broken.json", "list"}, 2, "varnholt-cli: \"broken.json\" is no settings file"},
        // Refused at once: no writer is waited for, no endless device read.
        {{"--config", "fifo.json", "list"}, 2, "varnholt-cli: \"fifo.json\" is no settings file (a folder, FIFO or device"},
        {{"--config", "/dev/zero", "list"}, 2, "varnholt-cli: \"/dev/zero\" is no settings file (a folder, FIFO or device"},
        {{"--config", "elsewhere", "list"}, 2, "varnholt-cli: \"elsewhere\" is no settings file (a folder, FIFO or device"},
        {{"--config", "big.json", "list"}, 2, "varnholt-cli: \"big.json\" is no settings file (larger than 1 MB)"},
        {{"--config", "../varnholt.json", "list"}, 0, ""},
        {{"verify", "DCS Root/C"}, 0, ""},
        {{"verify"}, 1, ""},  // the orphaned backup x.lua.orig
        {{"repair", "--dry-run", "DCS Root/C"}, 0, ""},
        {{"conflicts"}, 0, ""},
        {{"--version"}, 0, ""},
        {{"list", "--names", "--json"}, 2, "varnholt-cli: --json excludes --names"},
        // Last, as it changes the sandbox: x.lua is skipped, its game file and backup both there.
        {{"activate", "A"}, 1, ""},
    };
    for (const Case& c : cases) {
        // The `../varnholt.json` case runs from `elsewhere`, so the relative path reaches the
        // sandbox's own settings file; every other case runs in the sandbox folder.
        const test::CliRun run = run_cli(c.args.size() > 1 && c.args[1] == "../varnholt.json" ? box.dir.str("elsewhere")
                                                                                             : box.dir.str(),
                                         c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.out << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "") << what;
        } else {
            // A prefix match: only the start of the message is fixed, so the wording after it may
            // vary.
            EXPECT_EQ(run.err.rfind(c.err, 0), 0U) << what << ": " << run.err;
            // The error must be a single line.
            EXPECT_EQ(lines_of(run.err).size(), 1U) << what << ": " << run.err;
        }
    }
    // Without a settings file in the working directory, and --help for every command.
    EXPECT_EQ(run_cli(box.dir.str("elsewhere"), {"list"}).status, 2);
    for (const char* command : {"list", "activate", "deactivate", "verify", "repair", "conflicts", "detect", "import"}) {
        const test::CliRun help = box.run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        // The help goes to standard output, and each command's help names that command.
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
}

TEST(Cli, JobLinesOnStandardOutputAndTheStatusOfAnErrorLine) {
    // B's `y.lua` meets a game file whose `.orig` path is already taken by a link to nothing.
    const CliSandbox box({"sg/A/x.lua=A", "sg/B/y.lua=B", "game/y.lua=game", "game/y.lua.orig->nowhere"});
    const test::CliRun ok = box.run({"activate", "A"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    const std::vector<std::string> lines = lines_of(ok.out);
    ASSERT_EQ(lines.size(), 2U) << ok.out;
    EXPECT_TRUE(starts_with_time(lines[0])) << lines[0];
    // `substr(11)` drops the `[HH:MM:SS] ` prefix.
    EXPECT_EQ(lines[0].substr(11), "\U0001F517 Link Mod: A");
    EXPECT_EQ(lines[1].substr(11), "\u2705 Vorgang abgeschlossen.");

    // The rename onto a broken link fails: an error line, status 1.
    const test::CliRun failed = box.run({"activate", "SavedGames/B"});
    EXPECT_EQ(failed.status, 1);
    ASSERT_EQ(lines_of(failed.out).size(), 4U) << failed.out;
    // 22 bytes are the 3-byte UTF-8 cross mark plus `" Fehler bei y.lua: "` (19); the error text
    // after them may vary.
    EXPECT_EQ(lines_of(failed.out)[1].substr(11, 22), "\u274C Fehler bei y.lua: ");
    EXPECT_EQ(lines_of(failed.out)[2].substr(11), "\u26A0\uFE0F Nicht alles erledigt: 0 von 1 Dateien erledigt, 1 fehlgeschlagen.");
}

TEST(Cli, JsonShapes) {
    // `game/x.lua` links to B's copy and `game/y.lua` to A's, so A and B are both active and share
    // `x.lua`, which B holds.
    const CliSandbox box({"sg/A/x.lua=A", "sg/A/y.lua=A", "sg/B/x.lua=B", "game/x.lua->@/sg/B/x.lua",
                          "game/y.lua->@/sg/A/y.lua"});
    // Expects a JSON array; when parsing fails it returns an empty array, so the later checks fail
    // rather than crash.
    const auto parsed = [](const test::CliRun& run) {
        std::optional<JsonValue> value = parse_json(run.out);
        EXPECT_TRUE(value && value->if_array()) << run.out;
        return value ? *value : JsonValue(JsonValue::Array{});
    };
    using Object = JsonValue::Object;
    using Array = JsonValue::Array;
    EXPECT_EQ(box.run({"list", "--names"}).out, "SavedGames/A\nSavedGames/B\n");
    EXPECT_EQ(box.run({"--version"}).out, "varnholt-cli " VARNHOLT_VERSION "\n");
    const JsonValue list = parsed(box.run({"list", "--json"}));
    EXPECT_EQ(list.if_array()->front(),
              JsonValue(Object{{"container", "SavedGames/A"}, {"category", "SavedGames"}, {"name", "A"},
                               {"status", "\u25CF AKTIV"}, {"active", true}}));

    const JsonValue verify = parsed(box.run({"verify", "A", "--json"}));
    // A has 2 files, but only `y.lua` is its link: `x.lua` is B's and has no backup. Numbers are
    // compared in `JsonNumber` form.
    EXPECT_EQ(verify, JsonValue(Array{Object{
                          {"container", "SavedGames/A"}, {"active", true}, {"files", JsonNumber{"2"}},
                          {"linked", JsonNumber{"1"}},
                          {"problems", Array{Object{{"path", "x.lua"}, {"state", "overridden"}, {"backup", false},
                                                    {"owner", "SavedGames/B"}}}}}}));

    // A, active below B, carries x.lua too: it gets the file back.
    const JsonValue plan = parsed(box.run({"deactivate", "B", "--dry-run", "--json"}));
    EXPECT_EQ(plan, JsonValue(Array{Object{
                        {"container", "SavedGames/B"}, {"path", "x.lua"}, {"action", "hand-back"}, {"to", "SavedGames/A"}}}));
    // A's own link is made anew; B's is replaced, and its owner named. The steps come in the
    // folder's listing order.
    const JsonValue replace = parsed(box.run({"activate", "A", "--dry-run", "--json"}));
    ASSERT_EQ(replace.if_array()->size(), 2U);
    for (const JsonValue& step : *replace.if_array()) {
        // Member 1 of a step is its `path`, so this relies on the member order shown in the
        // expected objects.
        if ((*step.if_object())[1].value == JsonValue("x.lua"))
            EXPECT_EQ(step, JsonValue(Object{{"container", "SavedGames/A"}, {"path", "x.lua"}, {"action", "replace-link"},
                                             {"owner", "SavedGames/B"}}));
        else
            EXPECT_EQ(step, JsonValue(Object{{"container", "SavedGames/A"}, {"path", "y.lua"}, {"action", "relink"}}));
    }

    const JsonValue conflicts = parsed(box.run({"conflicts", "--json"}));
    EXPECT_EQ(conflicts, JsonValue(Array{Object{{"category", "SavedGames"},
                                                {"path", "x.lua"},
                                                {"containers", Array{"SavedGames/A", "SavedGames/B"}},
                                                {"linked", "SavedGames/B"},
                                                {"active", Array{"SavedGames/A", "SavedGames/B"}}}}));
}

TEST(Cli, AProgressBarOnlyWhenStandardErrorIsATerminal) {
    Tree tree;
    // 25 files, `f0` to `f24`, enough for the bar to show counts such as 20/25.
    for (int i = 0; i < 25; ++i) tree.push_back("sg/A/f" + std::to_string(i) + "=A");
    const CliSandbox box(tree);
    // When standard error is a pipe, nothing at all is written to it.
    const test::CliRun piped = box.run({"activate", "A"});
    EXPECT_EQ(piped.err, "");

    const test::CliRun shown = box.run({"deactivate", "A"}, /*terminal=*/true);
    EXPECT_EQ(shown.status, 0) << shown.err;
    // `err` holds everything the terminal showed, so it contains the bar's frames as they were
    // drawn.
    EXPECT_NE(shown.err.find("[############"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("] 20/25"), std::string::npos) << shown.err;
    EXPECT_EQ(shown.err.find("Unlink Mod"), std::string::npos) << "log lines go to standard output";
    // Standard output has only its log lines and none of the bar's `#` characters.
    EXPECT_EQ(lines_of(shown.out).size(), 2U) << shown.out;
    EXPECT_EQ(shown.out.find('#'), std::string::npos);
}

TEST(Cli, DryRunsChangeNothingAndShowWhatRepairThenDoes) {
    // x.lua is A's link; y.lua is a game file with a backup that both A and B carry; w.lua links
    // to a file A lacks; install's c.dll is a game file where C's link would go.
    const CliSandbox box({"sg/A/x.lua=A", "sg/A/y.lua=A", "sg/A/Sub/z.lua=A", "sg/B/y.lua=B", "root/C/c.dll=C",
                          "game/x.lua->@/sg/A/x.lua", "game/y.lua=update", "game/y.lua.orig=stock",
                          "game/w.lua->@/sg/A/w.lua", "game/w.lua.orig=stock", "install/c.dll=game"});
    // A snapshot to prove that each dry run leaves every file and link as it was.
    const Tree before = box.tree();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"activate", "--all", "--dry-run"}, {"deactivate", "--all", "--dry-run"},
          {"repair", "--dry-run", "--drop-old-backups", "--take-over"}, {"repair", "--dry-run"}}) {
        const test::CliRun run = box.run(args);
        EXPECT_NE(run.out, "") << args[0];
        EXPECT_EQ(box.tree(), before) << ::testing::PrintToString(args);
    }
    const test::CliRun dry = box.run({"repair", "--dry-run"});
    const test::CliRun real = box.run({"repair"});
    EXPECT_EQ(dry.status, 1) << "y.lua is left, for A and for B";
    EXPECT_EQ(real.status, 1);
    std::vector<std::string> dry_lines = lines_of(dry.out);
    std::vector<std::string> real_lines = lines_of(real.out);
    ASSERT_FALSE(dry_lines.empty());
    // The dry run counts what it would do: 3 to repair, and 2 entries for y.lua (A's and B's) that
    // stay.
    EXPECT_EQ(dry_lines.back(), "3 to repair, 2 left.");
    EXPECT_EQ(real_lines.back(), "3 repaired, 2 left.");
    dry_lines.pop_back();
    real_lines.pop_back();
    // Apart from the closing summary, the real repair prints the same lines as its dry run.
    EXPECT_EQ(real_lines, dry_lines);
    EXPECT_EQ(box.run({"verify", "A"}).status, 1) << "only the left file";
    // A's `verify` now passes, so `--drop-old-backups` settled what the first repair left.
    EXPECT_EQ(box.run({"repair", "A", "--drop-old-backups"}).status, 0);
    EXPECT_EQ(box.run({"verify", "A"}).status, 0);
    EXPECT_EQ(box.run({"deactivate", "--all"}).status, 0);
    Tree game;
    for (const std::string& entry : box.tree())
        if (entry.rfind("game/", 0) == 0 || entry.rfind("install/", 0) == 0) game.push_back(entry);
    // After deactivation only plain game files remain, with no link and no `.orig`: w.lua holds
    // its former backup's text.
    EXPECT_EQ(game, (Tree{"game/", "game/w.lua=stock", "game/y.lua=update", "install/", "install/c.dll=game"}));
}

TEST(Cli, ImportShowsWhatItWritesThenWritesExactlyThatAndActivates) {
    const CliSandbox box({"sg/", "root/", "game/Config/options.lua=game"});
    // `test_archive` gives the path of a test archive by its name.
    const std::string archive = test::test_archive("A-4E-C.zip");
    const test::CliRun dry = box.run({"import", archive, "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // The plan names the archive, the root found in it, the pair and the container, then each
    // folder to create, each file with its size and each entry left out. The sizes total 25 + 13 +
    // 12 + 16 = 66 bytes.
    EXPECT_EQ(lines_of(dry.out), (std::vector<std::string>{
                                     "archive    A-4E-C.zip (ZIP 2.0 (deflation), 5 entries, " +
                                         std::to_string(std::filesystem::file_size(archive)) + " bytes)",
                                     "root       A-4E-C",
                                     "pair       SavedGames",
                                     "container  SavedGames/A-4E-C",
                                     "  create-folder       Mods",
                                     "  create-folder       Mods/aircraft",
                                     "  create-folder       Mods/aircraft/A-4E-C",
                                     "  create-folder       Mods/aircraft/A-4E-C/Cockpit",
                                     "  create-folder       Mods/aircraft/A-4E-C/Cockpit/Scripts",
                                     "  create-folder       Mods/aircraft/A-4E-C/Liveries",
                                     "  create-folder       Mods/aircraft/A-4E-C/Liveries/A-4E-C",
                                     "  create-folder       Mods/aircraft/A-4E-C/Liveries/A-4E-C/VA-55",
                                     "  create-folder       Mods/aircraft/A-4E-C/Sounds",
                                     "  create-folder       Mods/aircraft/A-4E-C/Sounds/sdef",
                                     "  write               Mods/aircraft/A-4E-C/entry.lua (25 bytes)",
                                     "  write               Mods/aircraft/A-4E-C/Cockpit/Scripts/device_init.lua (13 bytes)",
                                     "  write               Mods/aircraft/A-4E-C/Liveries/A-4E-C/VA-55/description.lua (12 bytes)",
                                     "  write               Mods/aircraft/A-4E-C/Sounds/sdef/engine.sdef (16 bytes)",
                                     "  leave-out           README.txt",
                                     "4 files (66 bytes), 10 folders, 1 left out.",
                                 }));
    const Tree before = box.tree();

    // An import that fails with status 1 leaves no trace in the sandbox.
    EXPECT_EQ(box.run({"import", test::test_archive("climb.zip")}).status, 1);
    EXPECT_EQ(box.tree(), before);

    const test::CliRun real = box.run({"import", archive, "--activate"});
    EXPECT_EQ(real.status, 0) << real.out << real.err;
    std::vector<std::string> lines;
    // Strips the time prefix; an import with `--activate` logs the import job and then the link
    // job, each with its own closing line.
    for (const std::string& line : lines_of(real.out)) lines.push_back(line.substr(11));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "\u2139\uFE0F Archiv importieren: A-4E-C.zip",
                         "\u2139\uFE0F Wurzel im Archiv: A-4E-C, Paar: SavedGames, Container: A-4E-C",
                         "\u2139\uFE0F Au\u00DFerhalb der Wurzel, nicht importiert: README.txt",
                         "\u2705 Importiert: SavedGames/A-4E-C, 4 Dateien, 66 Bytes",
                         "\u2705 Vorgang abgeschlossen.",
                         "\U0001F517 Link Mod: A-4E-C",
                         "\u2705 Vorgang abgeschlossen.",
                     }));
    // `list` prints one line for each container: the status, the pair and the name in columns.
    EXPECT_EQ(box.run({"list"}).out, "\u25CF AKTIV   SavedGames  A-4E-C\n");
    EXPECT_EQ(box.run({"verify"}).status, 0);
    // The imported files are linked into the game folder.
    EXPECT_TRUE(std::filesystem::is_symlink(box.dir.path() / "game/Mods/aircraft/A-4E-C/entry.lua"));

    // Unpacked by hand one folder too deep: verify warns, and its status stays.
    std::filesystem::create_directories(box.dir.path() / "sg/By Hand/By Hand/Mods");
    std::ofstream(box.dir.path() / "sg/By Hand/By Hand/Mods/x.lua") << "x";
    const test::CliRun warned = box.run({"verify", "By Hand"});
    // The warning is printed, but it does not change the status.
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.out, "SavedGames/By Hand: not active, 1 file, 0 linked, no problems\n"
                          "  probably one folder too deep: use …/By Hand as the container\n");
}

TEST(Cli, ImportExitStatuses) {
    // `sg/Flat Tech` exists beforehand, so a plain import of `Flat Tech.zip` finds the name taken.
    const CliSandbox box({"sg/Flat Tech/", "root/"});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of the one line on standard error; "" for none
    };
    // Cases with an empty `err` must leave standard error empty, whatever their status.
    const Case cases[] = {
        {{"import", "missing.zip"}, 2, "varnholt-cli: no archive \"missing.zip\""},
        {{"import", test::test_archive("Two Readings.zip")}, 2, ""},
        {{"import", test::test_archive("Notes.zip")}, 2, ""},
        {{"import", test::test_archive("Notes.zip"), "--root", "nowhere", "--pair", "SavedGames"}, 2, ""},
        {{"import", test::test_archive("Flat Tech.zip"), "--name", "CON"}, 2, ""},
        {{"import", test::test_archive("Flat Tech.zip"), "--pair", "Root"}, 2, "varnholt-cli: --pair: Root not in"},
        {{"import", test::test_archive("Flat Tech.zip")}, 1, ""},  // taken
        {{"import", test::test_archive("climb.zip"), "--dry-run"}, 1, ""},
        {{"import", test::test_archive("bomb.zip")}, 1, ""},
        {{"import", test::test_archive("Two Readings.zip"), "--root", "Optional Liveries", "--dry-run"}, 0, ""},
        {{"import", test::test_archive("Notes.zip"), "--root", ".", "--pair", "DCS Root", "--name", "Notes"}, 0, ""},
    };
    for (const Case& c : cases) {
        const test::CliRun run = box.run(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.out << run.err;
        if (c.err.empty())
            EXPECT_EQ(run.err, "") << what;
        else
            EXPECT_EQ(run.err.rfind(c.err, 0), 0U) << what << ": " << run.err;
    }
    // Only the `Notes` import, the one case that writes and succeeds, may change the sources.
    // Entries starting with the settings file's name are removed from the comparison.
    Tree sources = box.tree();
    std::erase_if(sources, [](const std::string& e) { return e.rfind(CONFIG_FILE, 0) == 0; });
    EXPECT_EQ(sources, (Tree{"root/", "root/Notes/", "root/Notes/notes/", "root/Notes/notes/readme.txt=read me\n", "sg/",
                             "sg/Flat Tech/"}));
}

}  // namespace
}  // namespace varnholt

namespace varnholt {
namespace {

// A home folder with Steam in its usual place, one more library beside it that holds the
// game, and the game's Proton prefix there.
TEST(Cli, DetectFindsTheGameInSteamsLibrariesBelowTheHomeFolder) {
    const test::TempDir dir;
    const std::string home = dir.str() + "/home";
    const std::string library = dir.str() + "/games/Steam Library";
    // Creates the parent folders, then writes the text as raw bytes.
    const auto file = [](const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    };
    // The library list names two libraries, Steam's own folder in the home folder and the extra
    // library.
    file(home + "/.local/share/Steam/steamapps/libraryfolders.vdf",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + home +
             "/.local/share/Steam\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library + "\"\n\t}\n}\n");
    // The extra library's manifest for app 223750 names the install folder `DCSWorld`.
    file(library + "/steamapps/appmanifest_223750.acf", "\"AppState\" { \"installdir\" \"DCSWorld\" }");
    std::filesystem::create_directories(library + "/steamapps/common/DCSWorld");
    const std::string saved_games = library + "/steamapps/compatdata/223750/pfx/drive_c/users/steamuser/Saved Games/DCS";
    std::filesystem::create_directories(saved_games);
    // The child gets `HOME` pointing at the fake home, and `XDG_DATA_HOME` is replaced, so this
    // process's own value is not handed on.
    const test::Environment env{{"HOME", home}, {"XDG_DATA_HOME", ""}};

    const test::CliRun plain = run_cli(dir.str(), {"detect"}, false, env);
    EXPECT_EQ(plain.status, 0) << plain.err;
    // One line for each found key, with the path and how it was found: the Proton prefix for
    // `dst_sg`, the library and app for `dst_root`.
    EXPECT_EQ(lines_of(plain.out),
              (std::vector<std::string>{
                  "dst_sg    " + saved_games + "  (Proton prefix of app 223750 in the Steam library " + library + ")",
                  "dst_root  " + library + "/steamapps/common/DCSWorld  (Steam library " + library + ", app 223750)"}));

    const std::optional<JsonValue> json = parse_json(run_cli(dir.str(), {"detect", "--json"}, false, env).out);
    // The JSON form gives one object per found key, in the same order, with `dst_root` last.
    ASSERT_TRUE(json && json->if_array() && json->if_array()->size() == 2);
    EXPECT_EQ(json->if_array()->back(), JsonValue(JsonValue::Object{{"key", "dst_root"},
                                                                    {"path", library + "/steamapps/common/DCSWorld"},
                                                                    {"found_by", "steam-library"},
                                                                    {"source", library}}));

    // A home folder with nothing in it finds no game: status 1 and a message on standard output.
    const test::CliRun none = run_cli(dir.str(), {"detect"}, false, {{"HOME", dir.str() + "/nobody"}, {"XDG_DATA_HOME", ""}});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out.rfind("No folder of DCS found", 0), 0U) << none.out;
}

}  // namespace
}  // namespace varnholt
