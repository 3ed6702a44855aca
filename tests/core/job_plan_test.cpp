/*
 * Checks that plan_job turns a job's containers into an ordered list of steps, one per action,
 * without writing anything. Each PlanCase writes a tree into a fresh ContainerSandbox and lists
 * every container through a SortedListing, so the order inside a folder is fixed. It then picks
 * the job's containers in the case's order, plans, and compares the rendered steps with the
 * expected lines. shown renders each step as one line. The sandbox tree is read again after
 * planning and must equal the snapshot taken before it, so a plan that wrote anything fails.
 */
#include "mods/job_plan.h"

#include <gtest/gtest.h>

#include "container_sandbox.h"
#include "fixture_folder.h"
#include "sorted_listing.h"

namespace varnholt {
namespace {

using test::ContainerSandbox;
using test::Tree;
using test::Where;

std::vector<std::string> shown(const std::vector<PlanStep>& steps) {
    std::vector<std::string> out;
    for (const PlanStep& s : steps) {
        std::string line = s.container->reference() + ": " + step_name(s.step) + " " + s.path;
        if (s.owner) line += " <- " + s.owner->reference();
        out.push_back(line);
    }
    return out;
}

// One table row: the tree to write, the containers that make up the job, the mode, and the plan
// expected in rendered form.
struct PlanCase {
    const char* name;
    // Fixture notation as the cases use it: a trailing slash makes a folder, "=text" makes a file
    // with that content, and "->target" makes a link.
    Tree before;
    std::vector<std::string> containers;  // in job order
    JobMode mode;
    std::vector<std::string> plan;
};

// Each case runs on the disk and in memory.
class JobPlan : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(JobPlan);

TEST_P(JobPlan, EveryActionInTheJobsOrderAndNothingChanges) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    // Rules the expected plans pin down. Within a folder, files come before subfolders, each in
    // sorted order. "create-folder ." is the game folder itself, made when it is missing. A backup
    // name is the file name plus ".orig", so a container file already carrying that name is
    // skipped. When unlinking, folders are removed deepest first and only when nothing that stays
    // is left in them. A folder shared by two containers goes with the last of them.
    const PlanCase cases[] = {
        {"links into a fresh game folder, base and empty folders made",
         {"sg/A/a.lua", "sg/A/Sub/b.lua", "sg/A/Empty/"},
         {"SavedGames/A"},
         JobMode::link,
         {"SavedGames/A: create-folder .", "SavedGames/A: link a.lua", "SavedGames/A: create-folder Empty",
          "SavedGames/A: create-folder Sub", "SavedGames/A: link Sub/b.lua"}},
        {"backs up a game file and a link not ours, skips, and replaces links of ours",
         {"sg/A/x.lua", "sg/A/y.lua", "sg/A/z.lua", "sg/A/w.lua", "sg/B/z.lua", "game/x.lua=game",
          "game/y.lua=game", "game/y.lua.orig=older", "game/z.lua->@/sg/B/z.lua", "game/w.lua->/elsewhere/w.lua"},
         {"SavedGames/A"},
         JobMode::link,
         {"SavedGames/A: backup-and-link w.lua", "SavedGames/A: backup-and-link x.lua",
          "SavedGames/A: skip-backup-exists y.lua", "SavedGames/A: replace-link z.lua <- SavedGames/B"}},
        {"a container file with the backup's name of another it carries is skipped, as the job skips it",
         {"sg/A/x.lua", "sg/A/x.lua.orig", "game/x.lua=game"},
         {"SavedGames/A"},
         JobMode::link,
         {"SavedGames/A: backup-and-link x.lua", "SavedGames/A: skip-backup-name x.lua.orig"}},
        {"two containers with the same files: the second replaces the first's links",
         {"sg/A/Sub/x.lua", "sg/B/Sub/x.lua", "game/"},
         {"SavedGames/A", "SavedGames/B"},
         JobMode::link,
         {"SavedGames/A: create-folder Sub", "SavedGames/A: link Sub/x.lua", "SavedGames/B: replace-link Sub/x.lua <- SavedGames/A"}},
        {"a game file in front of which the first container puts its link is backed up once",
         {"sg/A/x.lua", "sg/B/x.lua", "game/x.lua=game"},
         {"SavedGames/A", "SavedGames/B"},
         JobMode::link,
         {"SavedGames/A: backup-and-link x.lua", "SavedGames/B: replace-link x.lua <- SavedGames/A"}},
        {"unlinks, restores, leaves files, removes what ends up empty deepest first",
         {"sg/A/x.lua", "sg/A/y.lua", "sg/A/z.lua", "sg/A/Deep/Er/d.lua", "sg/A/Keep/k.lua", "game/x.lua->@/sg/A/x.lua",
          "game/y.lua->@/sg/A/y.lua", "game/y.lua.orig=game", "game/z.lua=game", "game/Deep/Er/d.lua->@/sg/A/Deep/Er/d.lua",
          "game/Keep/k.lua->@/sg/A/Keep/k.lua", "game/Keep/game.lua=game"},
         {"SavedGames/A"},
         JobMode::unlink,
         {"SavedGames/A: unlink x.lua", "SavedGames/A: unlink-and-restore y.lua", "SavedGames/A: leave z.lua",
          "SavedGames/A: unlink Deep/Er/d.lua", "SavedGames/A: unlink Keep/k.lua", "SavedGames/A: remove-folder Deep/Er",
          "SavedGames/A: remove-folder Deep"}},
        {"a folder goes only with all it held: a subfolder that stays or a file of the user's keeps it",
         {"sg/A/M/Gone/g.lua", "sg/A/M/Stays/s.lua", "sg/A/N/Gone/g.lua", "game/M/Gone/g.lua->@/sg/A/M/Gone/g.lua",
          "game/M/Stays/s.lua->@/sg/A/M/Stays/s.lua", "game/M/Stays/user.lua=user", "game/N/Gone/g.lua->@/sg/A/N/Gone/g.lua",
          "game/N/zz.txt=user"},
         {"SavedGames/A"},
         JobMode::unlink,
         {"SavedGames/A: unlink M/Gone/g.lua", "SavedGames/A: unlink M/Stays/s.lua", "SavedGames/A: unlink N/Gone/g.lua",
          "SavedGames/A: remove-folder M/Gone", "SavedGames/A: remove-folder N/Gone"}},
        {"two containers sharing a folder: it goes with the second, the base with it",
         {"sg/A/Sub/a.lua", "sg/B/Sub/b.lua", "game/Sub/a.lua->@/sg/A/Sub/a.lua", "game/Sub/b.lua->@/sg/B/Sub/b.lua"},
         {"SavedGames/A", "SavedGames/B"},
         JobMode::unlink,
         {"SavedGames/A: unlink Sub/a.lua", "SavedGames/B: unlink Sub/b.lua", "SavedGames/B: remove-folder Sub",
          "SavedGames/B: remove-folder ."}},
        {"both pairs, each into its own game folder",
         {"sg/A/a.lua", "root/C/Bin/c.dll", "game/", "install/Bin/c.dll=game"},
         {"SavedGames/A", "DCS Root/C"},
         JobMode::link,
         {"SavedGames/A: link a.lua", "DCS Root/C: backup-and-link Bin/c.dll"}},
    };
    // Each case gets its own sandbox, so no case sees files left by another.
    for (const PlanCase& c : cases) {
        ContainerSandbox box(GetParam());
        box.write(c.before);
        // Snapshot taken before listing and planning, so the check at the end covers both.
        const Tree before = box.tree();
        // Within a folder the job goes in listing order: sorted here, so that the order is known.
        test::SortedListing fs(box.fs(), /*descending=*/false);
        // Every container is listed, not only the picked ones, because a plan names other
        // containers as owners of the links it replaces, as SavedGames/B in the second case.
        const ContainerList all = box.list(fs);
        // The job is built from the picked containers in c.containers' order. The expected plans
        // depend on that order: in the fourth case B follows A and so replaces A's link.
        EXPECT_EQ(shown(plan_job(fs, all, entries_of(ContainerSandbox::pick(all, c.containers), c.mode))), c.plan)
            << c.name;
        // Planning must leave the tree exactly as written, folders included.
        EXPECT_EQ(box.tree(), before) << c.name << ": the plan changed something";
    }
}

}  // namespace
}  // namespace varnholt
