/*
 * Drives verify_container, plan_repair and apply_repair_step together on ContainerSandbox trees,
 * on disk and in memory. Each case writes a tree and verifies the chosen containers into verdicts.
 * It then plans repair steps with the case's options, checks that verifying and planning wrote
 * nothing, and applies every step. Finally it compares the game folders and a second round of
 * verdicts with what is expected. The shown helpers turn verdicts and steps into one-line strings,
 * so a whole case reads as lists of text. A second test makes two steps fail and checks their
 * error lines and the files left behind.
 */
#include <gtest/gtest.h>

#include "container_sandbox.h"
#include "faulty_file_system.h"
#include "fixture_folder.h"
#include "mods/repair.h"
#include "mods/verify.h"
#include "sorted_listing.h"

namespace varnholt {
namespace {

using test::ContainerSandbox;
using test::Tree;
using test::Where;

// "SavedGames/A: active, 4 files, 1 linked", then a line per problem: "replaced b.lua +backup".
std::vector<std::string> shown(const Verdict& v) {
    // The head line gives the container's file count and how many of those files the game folder
    // links to.
    std::vector<std::string> out{v.container->reference() + ": " + (v.active ? "active" : "not active") + ", " +
                                 std::to_string(v.files) + " files, " + std::to_string(v.linked) + " linked"};
    for (const Finding& f : v.problems) {
        std::string line = std::string(state_name(f.state)) + " " + f.path;
        if (f.backup) line += " +backup";
        // +file marks an entry standing at the target beside its backup, as game/y.lua does in the
        // cases with a container that is not active.
        if (f.occupied) line += " +file";
        if (f.owner) line += " <- " + f.owner->reference();
        out.push_back(line);
    }
    return out;
}

// The command line's option that takes a left step further.
const char* option_of(Hold hold) {
    if (hold == Hold::foreign_link) return "--take-over";
    // Only these two holds name an option. Any other hold gives the empty string, which the caller
    // below tests by its first character.
    return hold == Hold::backup_exists ? "--drop-old-backups" : "";
}

std::vector<std::string> shown(const std::vector<RepairStep>& steps) {
    std::vector<std::string> out;
    for (const RepairStep& s : steps) {
        std::string line = std::string(repair_action_name(s.step)) + " " + s.finding.path;
        // This yields "leave b.lua (--drop-old-backups)"; a leave held for another reason, like
        // y.lua's in front of its backup, shows no option.
        if (*option_of(s.step.hold) != '\0') line += std::string(" (") + option_of(s.step.hold) + ")";
        out.push_back(line);
    }
    return out;
}

// The entries below the two game folders.
Tree game_folders(const Tree& tree) {
    Tree out;
    // rfind at position 0 is a prefix test. The bare game/ and install/ entries are dropped, so
    // expected trees list only what lies inside them; sg/ and root/ are never kept.
    for (const std::string& entry : tree)
        if ((entry.rfind("game/", 0) == 0 || entry.rfind("install/", 0) == 0) && entry != "game/" && entry != "install/")
            out.push_back(entry);
    return out;
}

// One round of verify, plan and apply, with the expected text at each stage.
struct RepairCase {
    const char* name;
    Tree before;
    std::vector<std::string> containers;  // those verified and repaired; every one when empty
    // Passed to plan_repair for every verdict of the case.
    RepairOptions options;
    std::vector<std::string> verdicts;    // of every container verified, one after the other
    std::vector<std::string> repair;
    // Entries under game/ and install/ after the steps; sorted before comparing, so they may be
    // listed in any order.
    Tree after;
    // Verdicts of the same containers after the repair, showing only what the steps left.
    std::vector<std::string> verdicts_after;
};

// A game update under active containers: links replaced by the game's new files (one with the
// backup of the file the game had before), a link and its folder deleted, a file added, and a
// file that the container no longer has, whose link is left pointing at nothing.
const Tree updated_game{
    "sg/A/a.lua=A", "sg/A/b.lua=A", "sg/A/c.lua=A", "sg/A/Sub/d.lua=A", "root/C/Bin/c.dll=C", "root/C/Bin/c2.dll=C",
    "game/a.lua->@/sg/A/a.lua", "game/b.lua=update", "game/b.lua.orig=stock", "game/c.lua=update",
    "game/e.lua->@/sg/A/e.lua", "game/e.lua.orig=stock", "game/new.lua=update",
    "install/Bin/c.dll->@/root/C/Bin/c.dll", "install/Bin/stock.dll=stock"};

// The verdicts of updated_game with every container verified, A then C; the second case takes the
// first five lines, which are all of A's.
const std::vector<std::string> updated_verdicts{
    "SavedGames/A: active, 4 files, 1 linked", "replaced b.lua +backup", "replaced c.lua", "missing Sub/d.lua",
    "stale e.lua +backup", "DCS Root/C: active, 2 files, 1 linked", "missing Bin/c2.dll"};

// Each case runs on the disk and in memory.
class VerifyRepairCases : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(VerifyRepairCases);

TEST_P(VerifyRepairCases, FindingsRepairsAndTheTreeAfter) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    // In the first case c.lua, a game file without a backup, moves to c.lua.orig and is linked.
    // b.lua keeps the update because its backup already exists. e.lua's link to a file A no longer
    // has is removed and its backup restored. new.lua belongs to no container and stays.
    const RepairCase cases[] = {
        {"a game update: the least change, the old backup left for the option",
         updated_game,
         {},
         {},
         updated_verdicts,
         {"create-folder Sub", "leave b.lua (--drop-old-backups)", "backup-and-link c.lua", "link Sub/d.lua",
          "unlink-and-restore e.lua", "link Bin/c2.dll"},
         {"game/a.lua->@/sg/A/a.lua", "game/b.lua=update", "game/b.lua.orig=stock", "game/c.lua->@/sg/A/c.lua",
          "game/c.lua.orig=update", "game/Sub/", "game/Sub/d.lua->@/sg/A/Sub/d.lua", "game/e.lua=stock",
          "game/new.lua=update", "install/Bin/", "install/Bin/c.dll->@/root/C/Bin/c.dll", "install/Bin/c2.dll->@/root/C/Bin/c2.dll",
          "install/Bin/stock.dll=stock"},
         {"SavedGames/A: active, 4 files, 3 linked", "replaced b.lua +backup", "DCS Root/C: active, 2 files, 2 linked"}},
        {"a game update with --drop-old-backups: the new file becomes the backup",
         updated_game,
         {"SavedGames/A"},
         {.drop_old_backups = true},
         {updated_verdicts.begin(), updated_verdicts.begin() + 5},
         {"create-folder Sub", "replace-backup-and-link b.lua", "backup-and-link c.lua", "link Sub/d.lua",
          "unlink-and-restore e.lua"},
         {"game/a.lua->@/sg/A/a.lua", "game/b.lua->@/sg/A/b.lua", "game/b.lua.orig=update", "game/c.lua->@/sg/A/c.lua",
          "game/c.lua.orig=update", "game/Sub/", "game/Sub/d.lua->@/sg/A/Sub/d.lua", "game/e.lua=stock",
          "game/new.lua=update", "install/Bin/", "install/Bin/c.dll->@/root/C/Bin/c.dll",
          "install/Bin/stock.dll=stock"},
         {"SavedGames/A: active, 4 files, 4 linked"}},
        {"two active containers with the same files: the loser's are left",
         {"sg/A/x.lua=A", "sg/A/y.lua=A", "sg/B/x.lua=B", "sg/B/y.lua=B", "game/x.lua->@/sg/B/x.lua",
          "game/y.lua->@/sg/B/y.lua", "game/y.lua.orig=stock"},
         {},
         {},
         {"SavedGames/A: active, 2 files, 0 linked", "overridden x.lua <- SavedGames/B",
          "overridden y.lua +backup <- SavedGames/B", "SavedGames/B: active, 2 files, 2 linked"},
         {"leave x.lua (--take-over)", "leave y.lua (--take-over)"},
         {"game/x.lua->@/sg/B/x.lua", "game/y.lua->@/sg/B/y.lua", "game/y.lua.orig=stock"},
         {"SavedGames/A: active, 2 files, 0 linked", "overridden x.lua <- SavedGames/B",
          "overridden y.lua +backup <- SavedGames/B", "SavedGames/B: active, 2 files, 2 linked"}},
        {"two active containers with the same files, --take-over for one: it wins, the backup stays",
         {"sg/A/x.lua=A", "sg/A/y.lua=A", "sg/B/x.lua=B", "sg/B/y.lua=B", "game/x.lua->@/sg/B/x.lua",
          "game/y.lua->@/sg/B/y.lua", "game/y.lua.orig=stock"},
         {"SavedGames/A"},
         {.take_over = true},
         {"SavedGames/A: active, 2 files, 0 linked", "overridden x.lua <- SavedGames/B",
          "overridden y.lua +backup <- SavedGames/B"},
         {"replace-link x.lua", "replace-link y.lua"},
         {"game/x.lua->@/sg/A/x.lua", "game/y.lua->@/sg/A/y.lua", "game/y.lua.orig=stock"},
         {"SavedGames/A: active, 2 files, 2 linked"}},
        {"a container that is not active: its orphaned backups and stale links",
         {"sg/D/x.lua=D", "sg/D/y.lua=D", "sg/E/y.lua=E", "game/x.lua.orig=stock", "game/y.lua=update",
          "game/y.lua.orig=stock", "game/z.lua->@/sg/D/z.lua", "game/w.lua->@/sg/E/w.lua"},
         {"SavedGames/D"},
         {},
         {"SavedGames/D: not active, 2 files, 0 linked", "orphaned-backup x.lua +backup",
          "orphaned-backup y.lua +backup +file", "stale z.lua"},
         {"restore-backup x.lua", "leave y.lua", "unlink z.lua"},
         {"game/w.lua->@/sg/E/w.lua", "game/x.lua=stock", "game/y.lua=update", "game/y.lua.orig=stock"},
         {"SavedGames/D: not active, 2 files, 0 linked", "orphaned-backup y.lua +backup +file"}},
        {"a container that is not active, --drop-old-backups: a backup that may be the user's own stays",
         {"sg/D/y.lua=D", "game/y.lua=update", "game/y.lua.orig=stock"},
         {},
         {.drop_old_backups = true},
         {"SavedGames/D: not active, 1 files, 0 linked", "orphaned-backup y.lua +backup +file"},
         {"leave y.lua"},
         {"game/y.lua=update", "game/y.lua.orig=stock"},
         {"SavedGames/D: not active, 1 files, 0 linked", "orphaned-backup y.lua +backup +file"}},
    };
    for (const RepairCase& c : cases) {
        ContainerSandbox box(GetParam());
        box.write(c.before);
        // Ascending listing fixes the order of problems and steps, so the expected lists hold on
        // disk and in memory alike.
        test::SortedListing fs(box.fs(), /*descending=*/false);
        // Each verdict is judged against all containers, so a link made by another container can
        // be named as its owner. An empty list verifies every container in listing order.
        const auto verify_all = [&](const ContainerList& all) {
            std::vector<Verdict> verdicts;
            if (c.containers.empty())
                for (const Container& one : all) verdicts.push_back(verify_container(fs, all, one));
            else
                for (const Container* one : ContainerSandbox::pick(all, c.containers))
                    verdicts.push_back(verify_container(fs, all, *one));
            return verdicts;
        };
        const auto lines = [](const std::vector<Verdict>& verdicts) {
            std::vector<std::string> out;
            for (const Verdict& v : verdicts)
                for (const std::string& line : shown(v)) out.push_back(line);
            return out;
        };

        // Taken before verify, so the check after planning can show that nothing was written.
        const Tree before = box.tree();
        const ContainerList all = box.list(fs);
        const std::vector<Verdict> verdicts = verify_all(all);
        EXPECT_EQ(lines(verdicts), c.verdicts) << c.name;
        std::vector<RepairStep> steps;
        for (const Verdict& v : verdicts)
            for (RepairStep& s : plan_repair(v, c.options)) steps.push_back(std::move(s));
        EXPECT_EQ(shown(steps), c.repair) << c.name;
        EXPECT_EQ(box.tree(), before) << c.name << ": verify or the repair's plan changed something";

        // Every step must succeed without a message.
        for (const RepairStep& s : steps) EXPECT_EQ(apply_repair_step(fs, s), JobMessages{}) << c.name;
        Tree after = c.after;
        std::sort(after.begin(), after.end());
        EXPECT_EQ(game_folders(box.tree()), after) << c.name;
        // A fresh listing and verify show what the repair left. In the first case b.lua is still
        // replaced, since only --drop-old-backups may move its old backup aside.
        EXPECT_EQ(lines(verify_all(box.list(fs))), c.verdicts_after) << c.name;
    }
}

// Each test runs on the disk and in memory.
class VerifyRepair : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(VerifyRepair);

// b.lua is a game file without a backup, and c.lua one with a backup. With drop_old_backups both
// get a step, and the injected faults break the link for b.lua and the removal of c.lua.orig.
TEST_P(VerifyRepair, AFailedStepGivesItsErrorLineAndTheGameKeepsItsFile) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    ContainerSandbox box(GetParam());
    box.write({"sg/A/a.lua=A", "sg/A/b.lua=A", "sg/A/c.lua=A", "game/a.lua->@/sg/A/a.lua", "game/b.lua=update",
               "game/c.lua=update", "game/c.lua.orig=stock"});
    test::FaultyFileSystem fs(box.fs());
    fs.fail_on(test::FaultyFileSystem::Op::create_file_symlink, "b.lua");
    fs.fail_on(test::FaultyFileSystem::Op::remove_file, "c.lua.orig");
    const ContainerList all = box.list(fs);
    const std::vector<RepairStep> steps =
        plan_repair(verify_container(fs, all, all.front()), {.drop_old_backups = true});
    // a.lua is linked already, so only b.lua and c.lua get a step.
    ASSERT_EQ(steps.size(), 2U);
    for (const RepairStep& step : steps) {
        const JobMessages errors = apply_repair_step(fs, step);
        ASSERT_EQ(errors.size(), 1U) << step.finding.path;
        // rfind at 0 checks only the start: the fixed prefix, the step's path, then the injected
        // fault's text.
        EXPECT_EQ(errors[0].text.rfind("Fehler bei " + step.finding.path + ": Injected", 0), 0U) << errors[0].text;
    }
    // Both game files still hold the update and the backup keeps the stock file. The entries are
    // in the tree's sorted order, where '.' sorts before '=' and puts c.lua.orig first.
    EXPECT_EQ(game_folders(box.tree()),
              (Tree{"game/a.lua->@/sg/A/a.lua", "game/b.lua=update", "game/c.lua.orig=stock", "game/c.lua=update"}));
}

}  // namespace
}  // namespace varnholt
