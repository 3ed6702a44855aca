/*
 * Runs whole link and unlink jobs through run_job and checks three things: the game folder
 * afterwards, an unchanged source folder, and the host's log and progress calls. Sandbox pairs a
 * FixtureFolder with a RecordingJobHost whose SavedGames pair maps src to game. Its expand turns
 * "@" in expected trees into the container's absolute path. Wrapper file systems sit between the
 * job and the real backend to inject faults, add an entry that has no name, probe the step lock,
 * or swap a folder for a link in the middle of a job. SortedListing fixes the listing order, so
 * the log lines come in a known order.
 */
#include "mods/link_job.h"

#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "fixture_folder.h"
#include "fixture_tree.h"
#include "mods/mod_scan.h"
#include "platform/win_path.h"
#include "forwarding_file_system.h"
#include "recording_job_host.h"
#include "sorted_listing.h"

namespace varnholt {
namespace {

using test::FaultyFileSystem;
using test::read_tree;
using test::RecordingJobHost;
using test::Tree;
using test::Where;
using Op = FaultyFileSystem::Op;

// Every case works in one folder holding the source folder "src" (the container "src/Mod")
// and the game folder "game". In expected trees "@" stands for the container's absolute path.
struct JobCase {
    const char* name;
    Tree before;
    JobMode mode;
    // Expected content of game after the job, in the fixture notation, with "@" expanded by
    // Sandbox::expand.
    Tree game_after;
    std::vector<std::string> messages;  // between the start line and the final line; prefixes
};

// A folder for one job, on the disk or in memory, with a host whose "SavedGames" pair points
// into it.
struct Sandbox {
    test::FixtureFolder dir;
    // Records the calls the job makes on it, and holds in pairs the source and destination texts
    // the job reads for each pair.
    RecordingJobHost host;

    // Only SavedGames is set here. A test that needs a DCS Root pair adds it itself.
    explicit Sandbox(Where where = Where::disk) : dir(where) {
        host.pairs["SavedGames"] = {dir.str("src"), dir.str("game")};
    }

    // Copies the tree, replacing the first "@" of each entry with the generic path of src/Mod,
    // then sorts the result. For example, "x.lua->@/x.lua" becomes a link text ending in
    // "src/Mod/x.lua".
    Tree expand(const Tree& tree) const {
        Tree out;
        for (std::string entry : tree) {
            const auto at = entry.find('@');
            if (at != std::string::npos) entry.replace(at, 1, dir.generic("src/Mod"));
            out.push_back(entry);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The default row is the container Mod of the SavedGames pair. requests_of builds the job's
    // requests from the rows and the mode, in row order.
    void run(FileSystem& fs, JobMode mode, std::vector<ContainerRef> rows = {{PairId::saved_games, "Mod"}}) {
        run_job(fs, host, requests_of(rows, mode));
    }
};

// On the disk only: tests that need no real links and so run everywhere, and the one on how
// the platform compares names.
class LinkJobTest : public ::testing::Test, protected Sandbox {};

// Single cases, each run on the disk and in memory.
class LinkJob : public ::testing::TestWithParam<Where>, protected Sandbox {
protected:
    // The parameter picks the backend before Sandbox builds its folder, so each instance runs on
    // one of the two.
    LinkJob() : Sandbox(GetParam()) {}
};
VARNHOLT_ON_DISK_AND_IN_MEMORY(LinkJob);

// The tables of cases, each run on the disk and in memory.
class LinkJobCases : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(LinkJobCases);

// The start line, the expected lines (by their starts), then, when any of them is an error or
// a skip, the line with the counts of what was left undone, and the final line.
void expect_messages(std::vector<std::string> actual, const std::vector<std::string>& expected, const char* name) {
    const bool undone = std::any_of(expected.begin(), expected.end(), [](const std::string& line) {
        return line.rfind("error: ", 0) == 0 || line.rfind("warn: Übersprungen", 0) == 0;
    });
    // The size guard keeps the erase within bounds; a shorter log still fails the count assertion
    // that follows.
    if (undone && actual.size() >= 2) {
        EXPECT_EQ(actual[actual.size() - 2].rfind("warn: Nicht alles erledigt: ", 0), 0U) << name;
        actual.erase(actual.end() - 2);
    }
    // ASSERT stops here when the count is wrong, so the loop below never indexes past the end.
    ASSERT_EQ(actual.size(), expected.size() + 2) << name << ": " << ::testing::PrintToString(actual);
    // rfind with position 0 only looks for a match at the start, so "== 0" is a prefix test.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i + 1].rfind(expected[i], 0), 0U) << name << ": line " << i << " is " << actual[i + 1];
    EXPECT_EQ(actual.back(), "success: Vorgang abgeschlossen.") << name;
}

TEST_P(LinkJobCases, FileStepsAndCleanUp) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    // Rules the cases fix. The backup name is the file name plus ".orig". A game file, a link that
    // is not ours, and even a broken link are moved aside as the backup rather than deleted. An
    // existing backup makes the file a skip. A missing game folder is created, with a warning.
    // Unlinking restores a backup only from behind one of its own links. A container folder that
    // is a link is not entered.
    const JobCase cases[] = {
        {"links every file and makes every folder, the base too",
         {"src/Mod/a.lua=A", "src/Mod/Scripts/Hooks/b.lua=B", "src/Mod/Empty/"},
         JobMode::link,
         {"Empty/", "Scripts/", "Scripts/Hooks/", "Scripts/Hooks/b.lua->@/Scripts/Hooks/b.lua", "a.lua->@/a.lua"},
         {"warn: Zielordner angelegt, den es noch nicht gab: "}},
        {"moves a game file aside to its backup",
         {"src/Mod/x.lua=mod", "game/x.lua=game"},
         JobMode::link,
         {"x.lua->@/x.lua", "x.lua.orig=game"},
         {}},
        {"leaves a file and its backup alone, with a warning",
         {"src/Mod/x.lua=mod", "game/x.lua=game", "game/x.lua.orig=older"},
         JobMode::link,
         {"x.lua=game", "x.lua.orig=older"},
         {"warn: Übersprungen: x.lua (Backup existiert bereits)"}},
        {"replaces another container's link; keeps a broken link not ours as the backup",
         {"src/Mod/x.lua=mod", "src/Mod/y.lua=mod", "src/Other/x.lua=other", "game/x.lua->../src/Other/x.lua",
          "game/y.lua->nowhere"},
         JobMode::link,
         {"x.lua->@/x.lua", "y.lua->@/y.lua", "y.lua.orig->nowhere"},
         {"warn: Überschrieben: x.lua (vorher von Other)"}},
        {"links beside a lone backup and keeps it",
         {"src/Mod/x.lua=mod", "game/x.lua.orig=game"},
         JobMode::link,
         {"x.lua->@/x.lua", "x.lua.orig=game"},
         {}},
        {"a broken link in the backup's place blocks the rename",
         {"src/Mod/x.lua=mod", "game/x.lua=game", "game/x.lua.orig->nowhere"},
         JobMode::link,
         {"x.lua=game", "x.lua.orig->nowhere"},
         {"error: Fehler bei x.lua: "}},
        {"does not enter a link to a folder",
         {"src/Mod/a.lua=A", "src/Mod/linked->../Other", "src/Other/deep.lua=D", "game/"},
         JobMode::link,
         {"a.lua->@/a.lua"},
         {}},
        {"a game folder where the container has a file is moved aside",
         {"src/Mod/Scripts=mod", "game/Scripts/game.lua=game"},
         JobMode::link,
         {"Scripts->@/Scripts", "Scripts.orig/", "Scripts.orig/game.lua=game"},
         {}},
        {"a game file where the container has a folder: one line, the rest goes on",
         {"src/Mod/Scripts/a.lua=A", "src/Mod/b.lua=B", "game/Scripts=game"},
         JobMode::link,
         {"Scripts=game", "b.lua->@/b.lua"},
         {"error: Fehler bei Scripts: "}},
        {"unlinking deletes its own links and restores their backups; other links and files stay",
         {"src/Mod/x.lua=mod", "src/Mod/y.lua=mod", "src/Mod/z.lua=mod", "src/Mod/w.lua=mod", "src/Other/y.lua=other",
          "game/x.lua->../src/Mod/x.lua", "game/x.lua.orig=game", "game/y.lua->../src/Other/y.lua",
          "game/z.lua=game", "game/z.lua.orig=older", "game/w.lua->/users/own/w.lua", "game/w.lua.orig=own",
          "game/keep.lua=game"},
         JobMode::unlink,
         {"keep.lua=game", "w.lua->/users/own/w.lua", "w.lua.orig=own", "x.lua=game", "y.lua->../src/Other/y.lua",
          "z.lua=game", "z.lua.orig=older"},
         // A game file where a link was is news only for a container the record holds as active.
         {"warn: Belassen: w.lua (fremder Link)", "warn: Belassen: y.lua (Link von Other)"}},
        {"linking keeps a link that is not ours as the backup, and unlinking gives it back",
         {"src/Mod/w.lua=mod", "game/w.lua->/users/own/w.lua"},
         JobMode::link,
         {"w.lua->@/w.lua", "w.lua.orig->/users/own/w.lua"},
         {}},
        {"unlinking removes emptied folders deepest first, keeps those still holding game files",
         {"src/Mod/A/B/C/x.lua=mod", "src/Mod/K/y.lua=mod", "src/Mod/E/", "game/A/B/C/x.lua->../../../../src/Mod/A/B/C/x.lua",
          "game/K/y.lua->../../src/Mod/K/y.lua", "game/K/game.lua=game", "game/E/", "game/Foreign/"},
         JobMode::unlink,
         {"Foreign/", "K/", "K/game.lua=game"},
         {}},
        {"unlinking removes the destination base when it ends up empty",
         {"src/Mod/x.lua=mod", "game/x.lua->../src/Mod/x.lua"},
         JobMode::unlink,
         {},
         {}},
        {"a container file with the backup's name of another is left out: the game's file becomes the backup",
         {"src/Mod/x.lua=mod", "src/Mod/x.lua.orig=mod", "game/x.lua=game"},
         JobMode::link,
         {"x.lua->@/x.lua", "x.lua.orig=game"},
         {"warn: Übersprungen: x.lua.orig (der Name des Backups von x.lua, das der Container auch hat)"}},
        {"... and comes back as the game's file when the container goes",
         {"src/Mod/x.lua=mod", "src/Mod/x.lua.orig=mod", "game/x.lua->../src/Mod/x.lua", "game/x.lua.orig=game"},
         JobMode::unlink,
         {"x.lua=game"},
         {}},
        {"a link of ours at the backup's place is no backup: it stays",
         {"src/Mod/x.lua=mod", "src/Other/x.lua=other", "game/x.lua->../src/Mod/x.lua",
          "game/x.lua.orig->../src/Other/x.lua"},
         JobMode::unlink,
         {"x.lua.orig->../src/Other/x.lua"},
         {"warn: Belassen: x.lua.orig (Link in einen Container, kein Backup)"}},
        {"a container that has disappeared changes nothing",
         {"src/", "game/x.lua=game"},
         JobMode::link,
         {"x.lua=game"},
         {}},
    };
    for (const JobCase& c : cases) {
        Sandbox box(GetParam());
        box.dir.write(c.before);
        // Snapshot of the source, so the job is shown never to write into containers.
        const Tree src_before = box.dir.read("src");
        // Sorted, so that the lines come in a known order.
        test::SortedListing fs(box.dir.fs(), /*descending=*/false);
        // Runs the default single row, Mod of SavedGames, on the sorted view.
        box.run(fs, c.mode);
        EXPECT_EQ(box.dir.read("game"), box.expand(c.game_after)) << c.name;
        EXPECT_EQ(box.dir.read("src"), src_before) << c.name;
        expect_messages(box.host.log_lines(), c.messages, c.name);
    }
}

// With 25 files the host gets max 25 and a value call at every tenth file, 10 and 20; the last
// five add none. A container with no files still gets max 1.
TEST_F(LinkJobTest, ProgressEveryTenthFileAndAtLeastOne) {
    Tree tree;
    for (int i = 0; i < 25; ++i) tree.push_back("src/Mod/f" + std::to_string(i));
    test::write_tree(dir.path(), tree);
    run(native_file_system(), JobMode::link);
    std::vector<std::string> progress;
    for (const std::string& call : host.calls)
        if (call.rfind("max", 0) == 0 || call.rfind("value", 0) == 0) progress.push_back(call);
    EXPECT_EQ(progress, (std::vector<std::string>{"max 25", "value 10", "value 20"}));

    host.calls.clear();
    test::write_tree(dir.path(), {"src/Empty/Sub/"});
    run(native_file_system(), JobMode::link, {{PairId::saved_games, "Empty"}});
    // The host is asked for both pairs' texts before anything else, although only SavedGames is
    // used.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"read SavedGames", "read DCS Root", "max 1",
                                                    "link: Link Mod: Empty", "success: Vorgang abgeschlossen."}));
    // The empty container's only folder is still made in the game folder.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "game/Sub"));
}

TEST_P(LinkJob, RowsInOrderWithBothPairs) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    // Rows run in the order given: A, C, B. Both SavedGames rows meet game/x with game/x.orig
    // already present and skip it. C links y into install, which is created first, so 1 of 3 files
    // is done and 2 are skipped.
    dir.write({"src/A/x=a", "src/B/x=b", "root/C/y=c", "game/x=game", "game/x.orig=old"});
    host.pairs["DCS Root"] = {dir.str("root"), dir.str("install")};
    run(dir.fs(), JobMode::link,
        {{PairId::saved_games, "A"}, {PairId::dcs_root, "C"}, {PairId::saved_games, "B"}});
    EXPECT_EQ(host.log_lines(),
              (std::vector<std::string>{"link: Link Mod: A", "warn: Übersprungen: x (Backup existiert bereits)",
                                        "link: Link Mod: C",
                                        "warn: Zielordner angelegt, den es noch nicht gab: " + dir.str("install"),
                                        "link: Link Mod: B",
                                        "warn: Übersprungen: x (Backup existiert bereits)",
                                        "warn: Nicht alles erledigt: 1 von 3 Dateien erledigt, 2 übersprungen.",
                                        "success: Vorgang abgeschlossen."}));
    // Each row's texts are read while planning, before anything changes.
    EXPECT_EQ(host.calls[0], "read SavedGames");
    EXPECT_EQ(host.calls[1], "read DCS Root");
    // The DCS Root row lands only in its own destination, as a link to C's file.
    EXPECT_EQ(dir.read("install"), (Tree{"y->" + dir.generic("root/C/y")}));
}

TEST_P(LinkJob, AStopEndsTheJobBetweenFiles) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    dir.write({"src/Mod/a=1", "src/Mod/b=2", "src/Mod/c=3", "src/Mod/d=4", "src/Mod/e=5", "src/Next/f=6", "game/"});
    // After two files the job must stop before the third, even though the two rows hold six files
    // between them.
    host.stop_after = 2;
    run(dir.fs(), JobMode::link, {{PairId::saved_games, "Mod"}, {PairId::saved_games, "Next"}});
    EXPECT_EQ(dir.read("game").size(), 2U) << "two files linked, then the stop";
    // "2 von 6" counts the files of both rows. A stopped job logs no success line.
    EXPECT_EQ(host.log_lines(), (std::vector<std::string>{"link: Link Mod: Mod",
                                                          "warn: Vorgang abgebrochen nach 2 von 6 Dateien."}));
}

TEST_P(LinkJob, AStoppedUnlinkStillCleansUpTheFoldersItDidNotReach) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    dir.write({"src/Mod/a=1", "src/Mod/b=2", "src/Mod/E/", "game/a->../src/Mod/a", "game/b->../src/Mod/b", "game/E/"});
    // The stop comes after the first deleted link, yet the empty E mirrored from the container is
    // removed. Of a, b and E only one link remains in game.
    host.stop_after = 1;
    run(dir.fs(), JobMode::unlink);
    EXPECT_EQ(dir.read("game").size(), 1U) << "one link deleted, then the stop; the empty E is gone";
    EXPECT_EQ(host.log_lines(), (std::vector<std::string>{"link: Unlink Mod: Mod",
                                                          "warn: Vorgang abgebrochen nach 1 von 2 Dateien."}));
}

TEST_P(LinkJob, AnAbsoluteLinkIntoAnotherContainerIsNamedHoweverItIsWritten) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    // All three targets are absolute. u points into Mod. v points into ModX, whose path starts
    // with Mod's path as text. w reaches Other through Mod/.. . Only u counts as Mod's, so v and w
    // are left and named with the container their target lies in.
    const std::string mod = dir.generic("src/Mod");
    dir.write({"src/Mod/u.lua=mod", "src/Mod/v.lua=mod", "src/Mod/w.lua=mod", "src/ModX/v.lua=x", "src/Other/w.lua=o",
               "game/u.lua->" + mod + "/u.lua", "game/v.lua->" + mod + "X/v.lua",
               "game/w.lua->" + mod + "/../Other/w.lua"});
    run(dir.fs(), JobMode::unlink);
    std::vector<std::string> lines = host.log_lines();
    // Sorted because this run uses no SortedListing, so the order of the lines is not fixed.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"link: Unlink Mod: Mod", "success: Vorgang abgeschlossen.",
                                               "warn: Belassen: v.lua (Link von ModX)",
                                               "warn: Belassen: w.lua (Link von Other)"}));
}

TEST_P(LinkJob, ARelativeSourceGivesAbsoluteLinkTexts) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    dir.write({"src/Mod/x.lua=mod"});
    dir.enter();
    // After dir.enter the pair texts are relative names, yet the link written must hold the
    // container file's absolute path.
    host.pairs["SavedGames"] = {"src", "game"};
    run(dir.fs(), JobMode::link);
    EXPECT_EQ(dir.read("game"), (Tree{"x.lua->" + dir.generic("src/Mod/x.lua")}));
}

TEST_P(LinkJobCases, AFailedLinkGivesTheGameItsFileBack) {
    struct FaultCase {
        const char* name;
        std::vector<std::pair<Op, const char*>> faults;
        Tree game_after;
        std::vector<std::string> messages;
    };
    // Linking x.lua over a game file moves x.lua to x.lua.orig, then creates the link. In the
    // first case the link fails and the backup is renamed back. In the second case that rename
    // back fails too, giving a second error line and leaving only x.lua.orig. In the third case
    // the move aside fails and the game file stays where it is.
    const FaultCase cases[] = {
        {"the link fails: the backup goes back",
         {{Op::create_file_symlink, "x.lua"}},
         {"x.lua=game"},
         {"error: Fehler bei x.lua: Injected"}},
        {"the link and the way back fail: the backup stays",
         {{Op::create_file_symlink, "x.lua"}, {Op::rename_no_replace, "x.lua.orig"}},
         {"x.lua.orig=game"},
         {"error: Fehler bei x.lua: Injected", "error: Fehler bei x.lua: Injected"}},
        {"the move aside fails: the file stays",
         {{Op::rename_no_replace, "x.lua"}},
         {"x.lua=game"},
         {"error: Fehler bei x.lua: Injected"}},
    };
    for (const FaultCase& c : cases) {
        Sandbox box(GetParam());
        box.dir.write({"src/Mod/x.lua=mod", "game/x.lua=game"});
        FaultyFileSystem faulty(box.dir.fs());
        // Each fault makes one kind of operation fail on a path ending in the given text.
        for (const auto& [op, suffix] : c.faults) faulty.fail_on(op, suffix);
        box.run(faulty, JobMode::link);
        EXPECT_EQ(box.dir.read("game"), box.expand(c.game_after)) << c.name;
        expect_messages(box.host.log_lines(), c.messages, c.name);
    }
}

TEST_P(LinkJob, AContainerFolderThatCannotBeReadIsNamedAndTheJobSaysWhatItLeft) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    dir.write({"src/Mod/a.lua=mod", "src/Mod/Sub/b.lua=mod", "game/a.lua->../src/Mod/a.lua",
               "game/Sub/b.lua->../../src/Mod/Sub/b.lua"});
    FaultyFileSystem faulty(dir.fs());
    // The folder is written with a backslash because the paths the job lists by end that way.
    // Listing Sub fails, so b.lua is never seen: a is unlinked, Sub and its link stay, and the
    // counts read 1 of 1 files.
    faulty.fail_on(Op::list_dir, "Mod\\Sub");
    run(faulty, JobMode::unlink);
    EXPECT_EQ(dir.read("game"), expand({"Sub/", "Sub/b.lua->../../src/Mod/Sub/b.lua"}));
    const std::vector<std::string> lines = host.log_lines();
    ASSERT_EQ(lines.size(), 4U) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[1].rfind("warn: Nicht lesbar: Sub (Injected failure", 0), 0U) << lines[1];
    // An unreadable folder is counted on its own, not as a failed file.
    EXPECT_EQ(lines[2], "warn: Nicht alles erledigt: 1 von 1 Dateien erledigt, 1 Ordner nicht lesbar.");
}

TEST_P(LinkJob, UnlinkFailuresKeepTheBackupAndGoOn) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    dir.write({"src/Mod/a.lua=mod", "src/Mod/b.lua=mod", "src/Mod/Sub/c.lua=mod", "game/a.lua->../src/Mod/a.lua",
               "game/a.lua.orig=game", "game/b.lua->../src/Mod/b.lua", "game/Sub/c.lua->../../src/Mod/Sub/c.lua"});
    FaultyFileSystem faulty(dir.fs());
    // Three faults: restoring a.lua's backup, deleting b.lua's link, and removing the emptied Sub.
    // a's link is gone but its backup stays as a.lua.orig, b's link stays, and Sub stays empty.
    // Only c counts as done.
    faulty.fail_on(Op::rename_no_replace, "a.lua.orig");
    faulty.fail_on(Op::remove_link, "b.lua");
    faulty.fail_on(Op::remove_empty_dir, "Sub");
    run(faulty, JobMode::unlink);
    EXPECT_EQ(dir.read("game"), expand({"Sub/", "a.lua.orig=game", "b.lua->../src/Mod/b.lua"}));
    const std::vector<std::string> lines = host.log_lines();
    // Five lines: start, two errors, counts and success. The failed removal of Sub adds no line of
    // its own.
    ASSERT_EQ(lines.size(), 5U) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[1].rfind("error: Fehler bei ", 0), 0U);
    EXPECT_EQ(lines[2].rfind("error: Fehler bei ", 0), 0U);
    EXPECT_EQ(lines[3], "warn: Nicht alles erledigt: 1 von 3 Dateien erledigt, 2 fehlgeschlagen.");
}

TEST_F(LinkJobTest, ACounterpartThatCannotBeListedIsLoggedAndTheJobEnds) {
    // game/Sub is a file where the container has a folder. Unlinking logs an error for Sub and
    // leaves the file untouched.
    test::write_tree(dir.path(), {"src/Mod/Sub/x=mod", "src/Mod/y=mod", "game/Sub=game file"});
    run(native_file_system(), JobMode::unlink);
    EXPECT_EQ(read_tree(dir.path() / "game"), (Tree{"Sub=game file"}));
    expect_messages(host.log_lines(), {"error: Fehler bei Sub: "}, "file in a folder's place");
}

TEST_F(LinkJobTest, ADestinationInsideTheContainerIsFoundAsThePlatformComparesNames) {
    test::write_tree(dir.path(), {"src/Mod/Inner/"});
    // The container's folder Inner in other letters (the drive's too) and separators.
    std::string inside = dir.str("src/Mod/Inner");
    // Swaps the case of every ASCII letter and turns backslashes into slashes, so "C:\Ab" becomes
    // "c:/aB". The text still names Inner on a platform that ignores case.
    for (char& c : inside) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    host.pairs["SavedGames"].destination = inside;
    run(native_file_system(), JobMode::unlink);
#ifdef _WIN32
    // Windows names one folder by all of these.
    const std::vector<std::string> expected{"link: Unlink Mod: Mod",
                                            "error: Fehler bei Mod: Das Ziel liegt im Container selbst",
                                            "warn: Nicht alles erledigt: 0 von 0 Dateien erledigt, 1 Container abgelehnt.",
                                            "success: Vorgang abgeschlossen."};
#else
    // Here the letters make another folder, and the job goes ahead (with nothing to unlink).
    const std::vector<std::string> expected{"link: Unlink Mod: Mod", "success: Vorgang abgeschlossen."};
#endif
    EXPECT_EQ(host.log_lines(), expected);
    // On either platform nothing is written: no game folder appears and Inner stays empty.
    EXPECT_EQ(read_tree(dir.path()), (Tree{"src/", "src/Mod/", "src/Mod/Inner/"}));
}

// Lists, first in every folder, an entry that cannot be named, as the Windows backend gives a
// name with a lone surrogate.
class WithAnUnnamableEntry final : public test::ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;

    // Puts the entry before the real ones, so the job meets it first in every folder it lists
    // through this view.
    std::vector<DirEntry> list_dir(const std::string& path) override {
        std::vector<DirEntry> entries = inner_.list_dir(path);
        entries.insert(entries.begin(), {"odd\xEF\xBF\xBD", EntryKind::unnamable});
        return entries;
    }
};

// Two error lines for the nameless entry, counted as failed beside the two files done. max 2 shows
// it never counts as a file, and no such entry is made in game.
TEST_P(LinkJob, AnEntryThatCannotBeNamedIsLeftOutAloneWithOneLine) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    dir.write({"src/Mod/a.lua=A", "src/Mod/Sub/b.lua=B", "game/"});
    WithAnUnnamableEntry fs(dir.fs());
    run(fs, JobMode::link);
    EXPECT_EQ(dir.read("game"), expand({"Sub/", "Sub/b.lua->@/Sub/b.lua", "a.lua->@/a.lua"}));
    const std::string line = "error: Fehler bei odd\xEF\xBF\xBD: Der Name ist kein gültiges UTF-16 und wird übersprungen";
    EXPECT_EQ(host.calls, (std::vector<std::string>{"read SavedGames", "read DCS Root", "max 2", "link: Link Mod: Mod", line,
                                                    line, "warn: Nicht alles erledigt: 2 von 2 Dateien erledigt, 2 fehlgeschlagen.",
                                                    "success: Vorgang abgeschlossen."}));
    // The scan shows the container, without a word about the entry.
    EXPECT_EQ(scan_source(fs, PairId::saved_games, dir.str("src"), dir.str("game")),
              (std::vector<ModRow>{{{PairId::saved_games, "Mod"}, true}}));
}

// Notes for each call of the clean-up whether another thread could take the lock now.
class LockProbe final : public test::ForwardingFileSystem {
public:
    LockProbe(FileSystem& inner, std::mutex& lock, std::string game)
        : ForwardingFileSystem(inner), lock_(lock), game_(std::move(game)) {}

    std::vector<std::string> seen;

    bool exists(const std::string& path) override {
        note("exists", path);
        return inner_.exists(path);
    }
    std::vector<DirEntry> list_dir(const std::string& path) override {
        note("list", path);
        return inner_.list_dir(path);
    }
    void remove_empty_dir(const std::string& path) override {
        note("remove", path);
        inner_.remove_empty_dir(path);
    }

private:
    // Probes from another thread because calling try_lock on a std::mutex the calling thread
    // already owns is undefined. "free" means nobody held the lock at that moment.
    void note(const char* call, const std::string& path) {
        // Only the game's side: the job lists the container's folders without the lock.
        if (path.rfind(game_, 0) != 0) return;
        bool free = false;
        // join returns only after the probe finishes, so free is set before it is read.
        std::thread([&] {
            free = lock_.try_lock();
            if (free) lock_.unlock();
        }).join();
        // Records, for example, "remove B held", using the last component of the path.
        seen.push_back(std::string(call) + " " + std::string(winpath::last_component(path)) + (free ? " free" : " held"));
    }

    std::mutex& lock_;
    const std::string game_;
};

// With file_step_lock set, every game-side clean-up call must run while the job holds the lock.
// Only removals appear: B before A (deepest first), then C, which fails because it holds keep,
// then D, which the game side never had, then game itself, which stays because C remains. No
// exists or list call is made on the game side.
TEST_F(LinkJobTest, TheCleanUpHoldsTheStepLockForOneFolderAtATime) {
    // Closing the window takes this lock. An empty counterpart is removed at once; one that
    // holds a game file stays, without a listing: the removal said enough.
    test::write_tree(dir.path(), {"src/Mod/A/B/", "src/Mod/C/", "src/Mod/D/", "game/A/B/", "game/C/keep=game"});
    std::mutex lock;
    test::SortedListing sorted(native_file_system(), false);
    LockProbe probe(sorted, lock, dir.str("game"));
    JobControl control;
    // The job takes this mutex around its steps, and the probe tests the same one.
    control.file_step_lock = &lock;
    run_job(probe, host, requests_of({{PairId::saved_games, "Mod"}}, JobMode::unlink), control);
    EXPECT_EQ(read_tree(dir.path() / "game"), (Tree{"C/", "C/keep=game"}));
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"remove B held", "remove A held", "remove C held", "remove D held",
                                                    "remove game held"}));
}

// Puts a link to another folder in the place of a game folder, the moment the job first opens
// that folder: another program's doing, between two of the job's steps.
class SwappingFileSystem final : public test::ForwardingFileSystem {
public:
    SwappingFileSystem(FileSystem& inner, std::string folder, std::string elsewhere)
        : ForwardingFileSystem(inner), folder_(std::move(folder)), elsewhere_(std::move(elsewhere)) {}

    // On the first open of the watched folder only, renames it to ".away" and puts a link to
    // elsewhere in its place, then forwards the open. The job's open therefore meets the link.
    std::unique_ptr<FolderSteps> open_folder(const std::string& path) override {
        if (!swapped_ && winpath::normalise(path) == winpath::normalise(folder_)) {
            swapped_ = true;
            inner_.rename_no_replace(folder_, folder_ + ".away");
            inner_.create_file_symlink(folder_, elsewhere_);
        }
        return inner_.open_folder(path);
    }

private:
    const std::string folder_;
    const std::string elsewhere_;
    // Limits the swap to once, so later opens find the link left in place.
    bool swapped_ = false;
};

TEST_P(LinkJob, AGameFolderSwappedForALinkDuringTheJobIsNotFollowed) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    // Three runs: linking into an existing game folder, linking into a folder the job creates, and
    // unlinking. In each, nothing under elsewhere may change, Sub and Sub/Deep must each be logged
    // as skipped, and a.lua outside the swapped folder must still be linked or unlinked as the
    // mode asks.
    const struct {
        const char* name;
        JobMode mode;
        Tree game;
        Tree elsewhere;  // what a job that followed the link would have changed
    } cases[] = {
        {"linking into a game folder that was there", JobMode::link, {"game/Sub/x.lua=game", "game/Sub/Deep/"},
         {"elsewhere/x.lua=system", "elsewhere/Deep/y.lua=system"}},
        {"linking into a game folder the job makes", JobMode::link, {"game/"}, {"elsewhere/x.lua=system"}},
        {"unlinking", JobMode::unlink, {"game/a.lua->@/a.lua", "game/Sub/x.lua->@/Sub/x.lua", "game/Sub/Deep/y.lua->@/Sub/Deep/y.lua"},
         {"elsewhere/x.lua->@/Sub/x.lua", "elsewhere/x.lua.orig=system", "elsewhere/Deep/y.lua->@/Sub/Deep/y.lua",
          "elsewhere/Deep/y.lua.orig=system"}},
    };
    for (const auto& c : cases) {
        Sandbox box(GetParam());
        box.dir.write({"src/Mod/a.lua=mod", "src/Mod/Sub/x.lua=mod", "src/Mod/Sub/Deep/y.lua=mod"});
        // Both trees go through expand, so the links in the unlink case point into the container.
        box.dir.write(box.expand(c.game));
        box.dir.write(box.expand(c.elsewhere));
        const Tree elsewhere = box.dir.read("elsewhere");
        SwappingFileSystem fs(box.dir.fs(), box.dir.str("game/Sub"), box.dir.str("elsewhere"));
        box.run(fs, c.mode);
        EXPECT_EQ(box.dir.read("elsewhere"), elsewhere) << c.name;
        const std::vector<std::string> lines = box.host.log_lines();
        for (const char* folder : {"Sub", "Sub/Deep"})
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                std::string("warn: Übersprungen: ") + folder +
                                    " (der Ordner im Spielordner wurde während des Vorgangs ersetzt)"),
                      lines.end())
                << c.name << ", " << folder << ": " << ::testing::PrintToString(lines);
        // The rest of the container is done as asked.
        EXPECT_EQ(box.dir.fs().is_symlink(box.dir.str("game/a.lua")), c.mode == JobMode::link) << c.name;
    }
}

// Paths are compared by what they lead to: no text, link or junction puts a game folder into a
// container or a source folder, or the whole disk under a job.
TEST_P(LinkJob, PathsThatLeadIntoEachOtherAreRefusedBeforeAnythingChanges) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    // The pairs' folders below the sandbox; "/" stands for the root of its disk.
    const struct {
        const char* name;
        Tree tree;
        const char* sg_destination;
        const char* root_source;
        const char* refusal;
    } cases[] = {
        {"the game folder is the disk's root", {}, "/", "", "Das Ziel ist ein Laufwerks- oder Wurzelordner"},
        {"the game folder is the source folder", {}, "src/", "", "Quell- und Zielordner sind derselbe Ordner"},
        {"the game folder lies in the source folder", {}, "src/New", "", "Das Ziel liegt in einem Quellordner"},
        {"the game folder lies in the other pair's source folder", {"root/"}, "root/game", "root",
         "Das Ziel liegt in einem Quellordner"},
        {"the game folder lies in another container that leads elsewhere", {"src/Other->../elsewhere", "elsewhere/"},
         "elsewhere/game", "", "Das Ziel liegt im Container Other"},
        {"the game folder is a link into the container", {"game->src/Mod/Inner"}, "game", "",
         "Das Ziel liegt im Container selbst"},
    };
    for (const auto& c : cases) {
        Sandbox box(GetParam());
        box.dir.write({"src/Mod/x=mod", "src/Mod/Inner/"});
        box.dir.write(c.tree);
        // The root of the sandbox's disk: "/" when its path starts with a slash, otherwise the
        // first three characters, a drive such as "C:\".
        const std::string root = box.dir.str().rfind('/', 0) == 0 ? "/" : box.dir.str().substr(0, 3);
        const std::string destination = c.sg_destination == std::string("/") ? root : box.dir.str(c.sg_destination);
        box.host.pairs["SavedGames"] = {box.dir.str("src"), destination};
        // An empty root_source leaves the DCS Root pair without a source. Only the SavedGames row
        // runs, so that pair matters only as a source folder the destination might lie in.
        box.host.pairs["DCS Root"] = {*c.root_source ? box.dir.str(c.root_source) : "", box.dir.str("install")};
        const Tree before = box.dir.read();
        box.run(box.dir.fs(), JobMode::link);
        // A refusal comes before any change: not even the game folder is created.
        EXPECT_EQ(box.dir.read(), before) << c.name;
        EXPECT_EQ(box.host.log_lines(), (std::vector<std::string>{"link: Link Mod: Mod",
                                                                  std::string("error: Fehler bei Mod: ") + c.refusal,
                                                                  "warn: Nicht alles erledigt: 0 von 0 Dateien erledigt, 1 Container abgelehnt.",
                                                                  "success: Vorgang abgeschlossen."}))
            << c.name;
    }
    // A container that leads to a folder above its game folder holds the game folder.
    dir.write({"src/Up->..", "game/"});
    // src/Up is a link to the sandbox folder itself, which holds game, so the destination lies
    // inside the container.
    run(dir.fs(), JobMode::link, {{PairId::saved_games, "Up"}});
    EXPECT_EQ(host.log_lines()[1], "error: Fehler bei Up: Das Ziel liegt im Container selbst");
    EXPECT_EQ(dir.read("game"), Tree{});
}

TEST_P(LinkJob, TasksThatCannotBeDoneChangeNothing) {
    // Three rows: an invalid row id, Mod under DCS Root with the case's pair texts, and Mod under
    // SavedGames. The first two are refused and the third links x and makes Inner, so every case
    // ends with the same tree and counts 1 file and 2 refused containers.
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    dir.write({"src/Mod/x=mod", "src/Mod/Inner/", "game/"});
    const struct {
        PairTexts root;  // the "DCS Root" pair's texts
        const char* refusal;
    } cases[] = {
        {{"", dir.str("game")}, "error: Fehler bei Mod: Quell- oder Zielpfad ist leer"},
        {{dir.str("src"), dir.str("src/Mod/Inner")}, "error: Fehler bei Mod: Das Ziel liegt im Container selbst"},
        {{dir.str("src"), dir.str("src/Mod/")}, "error: Fehler bei Mod: Das Ziel liegt im Container selbst"},
    };
    for (const auto& c : cases) {
        // Only the log is reset. Later cases find x already linked to Mod, and the log shows no
        // line for it.
        host.calls.clear();
        host.pairs["DCS Root"] = c.root;
        run(dir.fs(), JobMode::link,
            {{PairId::saved_games, "a|b|c"}, {PairId::dcs_root, "Mod"}, {PairId::saved_games, "Mod"}});
        EXPECT_EQ(dir.read(), expand({"game/", "game/Inner/", "game/x->@/x", "src/", "src/Mod/", "src/Mod/Inner/",
                                      "src/Mod/x=mod"}));
        const std::vector<std::string> lines = host.log_lines();
        const std::vector<std::string> expected{
            "link: Link Mod: SavedGames|a|b|c", "error: Fehler bei SavedGames|a|b|c: Ungültige Zeilenkennung",
            "link: Link Mod: Mod",              c.refusal,
            "link: Link Mod: Mod",              "warn: Nicht alles erledigt: 1 von 1 Dateien erledigt, 2 Container abgelehnt.",
            "success: Vorgang abgeschlossen."};
        EXPECT_EQ(lines, expected) << c.refusal;
    }
}

}  // namespace
}  // namespace varnholt
