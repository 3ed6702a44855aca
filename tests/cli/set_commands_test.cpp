// The set commands and the routine around a game update, end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_run.h"
#include "cli_sandbox.h"
#include "settings/json_reader.h"

namespace varnholt {
namespace {

using test::CliRun;
using test::CliSandbox;
using test::Tree;

// Splits at each '\n' and drops any text after the last one, so "a\n\nb\n" gives {"a", "", "b"}
// and "a\nb" gives only {"a"}; a stderr message without its final newline counts as zero lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The log lines without their time stamps, and every other line as it is.
std::vector<std::string> untimed(const std::string& text) {
    std::vector<std::string> out;
    // Cuts the first 11 characters from each line that begins with "[", which leaves the log text
    // and drops the stamp that precedes it; lines without that bracket, such as the verify
    // summaries, pass unchanged.
    for (const std::string& line : lines_of(text)) out.push_back(line.rfind("[", 0) == 0 ? line.substr(11) : line);
    return out;
}

// The containers the activation record holds as active, as verify tells them, in list order.
std::vector<std::string> active(const CliSandbox& box) {
    std::vector<std::string> out;
    // Reads each row of verify's JSON by member position, not by key: the first member is taken as
    // the container's name and the second as its active flag. Only names whose flag is true are
    // kept, in the order verify lists them.
    const std::optional<JsonValue> rows = parse_json(box.run({"verify", "--json"}).out);
    for (const JsonValue& row : *rows->if_array())
        if (*(*row.if_object())[1].value.if_bool()) out.push_back(*(*row.if_object())[0].value.if_string());
    return out;
}

Tree game_folders(const CliSandbox& box) {
    // Keeps only the entries under the two game folders, dropping the containers and the program's
    // own files, so expectations can name exactly the files, folders ("path/") and links
    // ("path->@/target") a job left there.
    Tree out;
    for (const std::string& entry : box.tree())
        if (entry.rfind("game/", 0) == 0 || entry.rfind("install/", 0) == 0) out.push_back(entry);
    return out;
}

// A and B carry x.lua, over a game file; C lies in the other pair.
const Tree three{"sg/A/x.lua=A", "sg/A/a.lua=A", "sg/B/x.lua=B", "sg/B/Sub/b.lua=B", "root/C/Bin/c.dll=C",
                 "game/x.lua=game", "install/Bin/game.dll=game"};

// Sets are saved from the active containers or from named ones, and applying a set deactivates and
// activates whatever differs, in one job.
TEST(SetCommands, SavedSetsAreSwitchedToInOneJobAndLeaveExactlyTheirContainersActive) {
    const CliSandbox box(three);
    // The arguments name B before A, while the set saved below lists A first.
    ASSERT_EQ(box.run({"activate", "B", "A"}).status, 0);
    // The active ones, in the order they were activated; and named ones, in the order named.
    EXPECT_EQ(box.run({"set", "save", "Both"}).out, "Saved set \"Both\": SavedGames/A, SavedGames/B\n");
    // A bare name such as B is stored under its full name, SavedGames/B; the sg pair shows as
    // SavedGames and the root pair as DCS Root.
    EXPECT_EQ(box.run({"set", "save", "Other", "DCS Root/C", "B"}).out, "Saved set \"Other\": DCS Root/C, SavedGames/B\n");
    // The dot marks Both, whose containers are exactly the active ones; after the switch below it
    // moves to Other.
    EXPECT_EQ(box.run({"set", "list"}).out, "\u25cf Both (2 containers)\n  Other (2 containers)\n");

    // Three rounds make sure that switching to Other and back to Both leaves a state from which
    // the same plan follows every time.
    for (int round = 0; round < 3; ++round) {
        // The dry run's counts follow from the three-container fixture: link 1 is C's Bin/c.dll,
        // relink 2 are B's x.lua and Sub/b.lua, unlink 1 is A's a.lua, and leave 1 is x.lua, which
        // stays as B's link.
        const CliRun dry = box.run({"set", "apply", "Other", "--dry-run"});
        EXPECT_EQ(dry.status, 0) << dry.err;
        // A goes first, leaving B's link at x.lua; B's own links are made anew on top of C.
        EXPECT_EQ(lines_of(dry.out), (std::vector<std::string>{"SavedGames/A:", "  unlink              a.lua",
                                                                "  leave               x.lua", "DCS Root/C:",
                                                                "  link                Bin/c.dll", "SavedGames/B:",
                                                                "  relink              x.lua", "  relink              Sub/b.lua",
                                                                "link 1, relink 2, unlink 1, leave 1"}))
            << dry.out;
        const CliRun to_other = box.run({"set", "apply", "Other"});
        EXPECT_EQ(to_other.status, 0) << to_other.out << to_other.err;
        EXPECT_EQ(untimed(to_other.out),
                  (std::vector<std::string>{"\U0001F517 Unlink Mod: A", "\u26A0\uFE0F Belassen: x.lua (Link von B)",
                                            "\U0001F517 Link Mod: C", "\U0001F517 Link Mod: B",
                                            "\u2705 Vorgang abgeschlossen."}));
        // Listed in verify's order, B before C, although the set was saved as C, B.
        EXPECT_EQ(active(box), (std::vector<std::string>{"SavedGames/B", "DCS Root/C"}));
        EXPECT_EQ(box.run({"set", "list"}).out, "  Both (2 containers)\n\u25cf Other (2 containers)\n");

        // Back to Both, so the next round starts from A and B active.
        EXPECT_EQ(box.run({"set", "apply", "Both"}).status, 0);
        EXPECT_EQ(active(box), (std::vector<std::string>{"SavedGames/A", "SavedGames/B"}));
        // A lies below B: only B is whole.
        EXPECT_EQ(box.run({"verify", "B", "DCS Root/C"}).status, 0);
    }
    // B on top: its x.lua is linked, A's below it.
    EXPECT_EQ(std::filesystem::read_symlink(box.dir.path() / "game/x.lua"), box.dir.path() / "sg/B/x.lua");
    // The show lists the set's containers in saved order, each with its state now that Both is
    // applied.
    EXPECT_EQ(lines_of(box.run({"set", "show", "Other"}).out),
              (std::vector<std::string>{"Other:", "  not active  DCS Root/C", "  active      SavedGames/B"}));
}

// A switch may empty and remove folders when it deactivates, and must make them again for the
// containers it activates.
TEST(SetCommands, ASwitchLinksIntoTheFoldersThatItsDeactivationsEmptied) {
    // A's deactivation leaves Mods/tech, and the game folder itself, empty and removes them;
    // B makes them anew in the same job.
    const CliSandbox box({"sg/A/Mods/tech/A/a.lua=A", "sg/B/Mods/tech/B/b.lua=B"});
    ASSERT_EQ(box.run({"activate", "A"}).status, 0);
    ASSERT_EQ(box.run({"set", "save", "Other", "B"}).status, 0);
    const CliRun apply = box.run({"set", "apply", "Other"});
    EXPECT_EQ(apply.status, 0) << apply.out << apply.err;
    EXPECT_EQ(untimed(apply.out), (std::vector<std::string>{"\U0001F517 Unlink Mod: A", "\U0001F517 Link Mod: B",
                                                            "\u2705 Vorgang abgeschlossen."}));
    // Nothing of A's Mods/tech/A is left, only the path down to B's single link.
    EXPECT_EQ(game_folders(box), (Tree{"game/", "game/Mods/", "game/Mods/tech/", "game/Mods/tech/B/",
                                       "game/Mods/tech/B/b.lua->@/sg/B/Mods/tech/B/b.lua"}));
}

// Every bad name, missing set or container and unreadable file must end with status 2 for a usage
// error or 1 for gone containers, one line on stderr and no change on disk.
TEST(SetCommands, BadNamesAndBadFilesAreRefusedWithOneLineAndChangeNothing) {
    const CliSandbox box(three);
    ASSERT_EQ(box.run({"set", "save", "Both", "A", "B"}).status, 0);
    ASSERT_EQ(box.run({"set", "save", "Gone", "A", "DCS Root/C"}).status, 0);
    // Moving C out of its place makes the set Gone name a container that is no longer there.
    std::filesystem::rename(box.dir.path() / "root/C", box.dir.path() / "root/C moved");
    // Valid JSON that is not a set file, to be refused on import.
    std::ofstream(box.dir.path() / "other.json") << R"({"src_sg": "elsewhere"})";
    // Marked as a set, but with a format number the program refuses as newer.
    std::ofstream(box.dir.path() / "newer.json")
        << R"({"kind": "varnholt-set", "format": 2, "name": "New", "containers": []})";
    // One character over the limit of 100 named in the expected message.
    const std::string long_name(101, 'x');
    // Each case gives the arguments, the expected status and only the start of the stderr line,
    // since some messages go on with details such as the system's reason.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;  // the start of the one line on standard error
    } cases[] = {
        {{"set", "save", ""}, 2, "varnholt-cli: a set needs a name"},
        {{"set", "save", "   "}, 2, "varnholt-cli: a set's name must hold more than blanks"},
        {{"set", "save", long_name}, 2, "varnholt-cli: a set's name may have at most 100 characters"},
        {{"set", "save", "a/b"}, 2, "varnholt-cli: a set's name must hold neither \"/\" nor \"\\\""},
        {{"set", "save", "a\\b"}, 2, "varnholt-cli: a set's name must hold neither"},
        {{"set", "save", "line\nbreak"}, 2, "varnholt-cli: a set's name must not hold control characters"},
        {{"set", "rename", "Both", ""}, 2, "varnholt-cli: a set needs a name"},
        {{"set", "rename", "Both", "Gone"}, 2, "varnholt-cli: a set \"Gone\" exists already"},
        {{"set", "save", "X", "Nope"}, 2, "varnholt-cli: no container \"Nope\""},
        {{"set", "apply", "Nope"}, 2, "varnholt-cli: no set \"Nope\""},
        {{"set", "delete", "Nope"}, 2, "varnholt-cli: no set \"Nope\""},
        {{"set", "apply", "Gone"}, 1, "varnholt-cli: set \"Gone\" names containers that are gone: DCS Root/C; nothing"},
        {{"set", "export", "Gone", "out.json"}, 1, "varnholt-cli: set \"Gone\" names containers that are gone"},
        {{"set", "import", "other.json"}, 2, "varnholt-cli: \"other.json\" is no set file"},
        {{"set", "import", "varnholt-sets.json"}, 2, "varnholt-cli: \"varnholt-sets.json\" is no set file"},
        {{"set", "import", "newer.json"}, 2, "varnholt-cli: \"newer.json\" was written by a newer version"},
        {{"set", "import", "missing.json"}, 2, "varnholt-cli: cannot read the set: "},
        {{"set", "apply", "Gone", "--json"}, 2, "varnholt-cli: --json requires --dry-run"},
    };
    // The tree is taken again before every case, so each refusal is checked against the state just
    // before it.
    for (const auto& c : cases) {
        const Tree before = box.tree();
        const CliRun run = box.run(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.out << run.err;
        // rfind at position 0 succeeds only when stderr starts with the expected text.
        EXPECT_EQ(run.err.rfind(c.err, 0), 0U) << what << ": " << run.err;
        // Exactly one newline-ended line, so a message spread over several lines or lacking its
        // newline fails here.
        EXPECT_EQ(lines_of(run.err).size(), 1U) << what << ": " << run.err;
        EXPECT_EQ(run.out, "") << what;
        EXPECT_EQ(box.tree(), before) << what;
    }
    // Without the one that is gone, when asked.
    const CliRun partial = box.run({"set", "apply", "Gone", "--partial"});
    // With --partial the job applies what is there, only A, and still exits 0, naming the left-out
    // container on stderr.
    EXPECT_EQ(partial.status, 0) << partial.err;
    EXPECT_EQ(partial.err, "varnholt-cli: left out, being gone: DCS Root/C\n");
    EXPECT_EQ(active(box), std::vector<std::string>{"SavedGames/A"});
}

// A sets file that does not parse is renamed aside and a fresh one started, so the new set is
// saved and the command still succeeds.
TEST(SetCommands, ADamagedSetsFileIsSetAsideWithOneLine) {
    const CliSandbox box(three);
    std::ofstream(box.dir.path() / "varnholt-sets.json") << "{ damaged";
    const CliRun run = box.run({"set", "save", "New", "A"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.rfind("varnholt-cli: Die Set-Datei war beschädigt und liegt jetzt unter ", 0), 0U) << run.err;
    EXPECT_EQ(lines_of(run.err).size(), 1U);
    // Only the new set is listed, so nothing from the damaged file was taken in.
    EXPECT_EQ(box.run({"set", "list", "--names"}).out, "New\n");
    bool aside = false;
    // Only the start of the set-aside name is fixed, so the folder is scanned for any file with
    // that prefix.
    for (const auto& entry : std::filesystem::directory_iterator(box.dir.path()))
        aside = aside || entry.path().filename().string().rfind("varnholt-sets.json.beschaedigt-", 0) == 0;
    EXPECT_TRUE(aside);
}

// Importing an exported set compares each container it names with the receiver's and reports those
// missing or different.
TEST(SetCommands, AnExportedSetTellsTheReceiverWhatTheyLack) {
    const CliSandbox sender(three);
    ASSERT_EQ(sender.run({"set", "save", "Squadron", "A", "B", "DCS Root/C"}).status, 0);
    const std::string file = sender.dir.str("squadron.json");
    const CliRun exported = sender.run({"set", "export", "Squadron", file});
    EXPECT_EQ(exported.status, 0) << exported.err;

    // The receiver has A as it is, B with another file, and no C.
    const CliSandbox receiver({"sg/A/x.lua=A", "sg/A/a.lua=A", "sg/B/x.lua=B", "sg/B/Sub/b.lua=B", "sg/B/extra.lua=B2",
                               "game/"});
    // Status 1 marks an import that succeeded but found containers missing or different; A matches
    // and goes unmentioned.
    const CliRun imported = receiver.run({"set", "import", file});
    EXPECT_EQ(imported.status, 1) << imported.err;
    // The byte counts follow from the files: theirs are B's x.lua and Sub/b.lua, one byte each, 2
    // bytes; ours add extra.lua with "B2", giving 3 files and 4 bytes.
    EXPECT_EQ(lines_of(imported.out),
              (std::vector<std::string>{"Imported set \"Squadron\" (3 containers).", "  missing here     DCS Root/C",
                                        "  differs          SavedGames/B: theirs 2 files, 2 bytes, ours 3 files, 4 bytes"}));
    // A second import under the same name is a usage error, status 2, and changes nothing.
    EXPECT_EQ(receiver.run({"set", "import", file}).status, 2) << "a set of that name is there";
    const CliRun again = receiver.run({"set", "import", file, "--as", "Copy"});
    EXPECT_EQ(again.status, 1);
    // Sets are listed in the order they were added.
    EXPECT_EQ(receiver.run({"set", "list", "--names"}).out, "Squadron\nCopy\n");
    // The missing container stays in the set and is shown as missing rather than dropped.
    EXPECT_EQ(lines_of(receiver.run({"set", "show", "Copy"}).out),
              (std::vector<std::string>{"Copy:", "  not active  SavedGames/A", "  not active  SavedGames/B",
                                        "  missing     DCS Root/C"}));
}

// park, a game update that rewrites, deletes and adds game files under the containers, and
// unpark: every container whole again, the update's files the game's backups, and the update named.
TEST(GameUpdateRoutine, ParkTheUpdateAndUnparkLoseNothingAndNameWhatTheUpdateChanged) {
    // A and B have game files below them, C's c.dll does not, and install/Bin/other.dll belongs to
    // no container.
    const CliSandbox box({"sg/A/x.lua=A", "sg/A/Sub/y.lua=A", "sg/B/z.lua=B", "sg/B/new.lua=B", "root/C/Bin/c.dll=C",
                          "game/x.lua=game x", "game/Sub/y.lua=game y", "game/z.lua=game z", "install/Bin/other.dll=game"});
    ASSERT_EQ(box.run({"activate", "A", "B", "DCS Root/C"}).status, 0);
    const Tree before_dry = box.tree();
    // The dry run only names the containers it would park and leaves the tree as it was.
    const CliRun dry = box.run({"park", "--dry-run"});
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(lines_of(dry.out).back(), "Would park 3 containers: SavedGames/A, SavedGames/B, DCS Root/C.");
    EXPECT_EQ(box.tree(), before_dry);

    const CliRun park = box.run({"park"});
    EXPECT_EQ(park.status, 0) << park.out << park.err;
    EXPECT_EQ(lines_of(park.out).back(),
              "Parked 3 containers: SavedGames/A, SavedGames/B, DCS Root/C. Start the game's updater now, and "
              "'varnholt-cli unpark' once it is done.");
    // Parking removes every link and puts the game's own files back, so the updater sees only
    // plain game files.
    EXPECT_EQ(game_folders(box), (Tree{"game/", "game/Sub/", "game/Sub/y.lua=game y", "game/x.lua=game x",
                                       "game/z.lua=game z", "install/", "install/Bin/", "install/Bin/other.dll=game"}));
    const CliRun twice = box.run({"park"});
    // A second park is refused with status 1 while containers are parked.
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.err.rfind("varnholt-cli: containers are parked already, since ", 0), 0U) << twice.err;

    // The update.
    std::ofstream(box.dir.path() / "game/x.lua") << "game x, updated";
    // The update rewrites x.lua under A, deletes z.lua under B, adds new.lua under B and c.dll
    // under C, and adds unrelated.lua, which no container holds.
    std::filesystem::remove(box.dir.path() / "game/z.lua");
    std::ofstream(box.dir.path() / "game/new.lua") << "game new";
    std::ofstream(box.dir.path() / "install/Bin/c.dll") << "game c";
    std::ofstream(box.dir.path() / "game/unrelated.lua") << "game";

    const Tree before_unpark = box.tree();
    const CliRun dry_unpark = box.run({"unpark", "--dry-run"});
    EXPECT_EQ(box.tree(), before_unpark);
    const CliRun unpark = box.run({"unpark"});
    EXPECT_EQ(unpark.status, 0) << unpark.out << unpark.err;
    // Only changes at paths that a parked container holds are reported, so unrelated.lua and the
    // untouched Sub/y.lua are absent.
    const std::vector<std::string> told{"What the game update changed under the parked containers:",
                                        "  SavedGames/A:",
                                        "    replaced  x.lua",
                                        "  SavedGames/B:",
                                        "    added     new.lua",
                                        "    removed   z.lua",
                                        "  DCS Root/C:",
                                        "    added     Bin/c.dll"};
    const std::vector<std::string> lines = untimed(unpark.out);
    // Eight report lines and one verify line per container make eleven at least.
    ASSERT_GE(lines.size(), 11U) << unpark.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), told) << unpark.out;
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"SavedGames/A: active, 2 files, 2 linked, no problems",
                                        "SavedGames/B: active, 2 files, 2 linked, no problems",
                                        "DCS Root/C: active, 1 file, 1 linked, no problems"}));
    const std::vector<std::string> foreseen = lines_of(dry_unpark.out);
    ASSERT_GE(foreseen.size(), 8U);
    // The dry run foresees the same report it gives when run for real.
    EXPECT_EQ(std::vector<std::string>(foreseen.begin(), foreseen.begin() + 8), told);
    // Every container file is a link again; each file the update left at such a path is kept as
    // its .orig backup, z.lua gets none since the update removed it, and unrelated.lua stays as it
    // was.
    EXPECT_EQ(game_folders(box),
              (Tree{"game/", "game/Sub/", "game/Sub/y.lua->@/sg/A/Sub/y.lua", "game/Sub/y.lua.orig=game y",
                    "game/new.lua->@/sg/B/new.lua", "game/new.lua.orig=game new", "game/unrelated.lua=game",
                    "game/x.lua->@/sg/A/x.lua", "game/x.lua.orig=game x, updated", "game/z.lua->@/sg/B/z.lua",
                    "install/", "install/Bin/", "install/Bin/c.dll->@/root/C/Bin/c.dll", "install/Bin/c.dll.orig=game c",
                    "install/Bin/other.dll=game"}));
    EXPECT_EQ(box.run({"verify"}).status, 0);
    // With nothing parked any more, unpark is refused with status 1.
    const CliRun nothing = box.run({"unpark"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err.rfind("varnholt-cli: nothing is parked", 0), 0U) << nothing.err;
}

}  // namespace
}  // namespace varnholt
