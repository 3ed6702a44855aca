// Switching between sets in one job, and what a game update changed under parked containers.
#include "mods/game_update.h"

#include <gtest/gtest.h>

#include "container_sandbox.h"
#include "fixture_folder.h"
#include "mods/job_plan.h"
#include "mods/record_file.h"
#include "mods/verify.h"

namespace varnholt {
namespace {

using test::ContainerSandbox;
using test::Tree;
using test::Where;

// The steps a job takes, as it takes them, in the dry run's words.
class StepRecorder final : public StepObserver {
public:
    // Records each step as the job takes it, in the same text as the plan's lines, so the two
    // lists compare directly.
    void step(const Container& c, const std::string& path, const Step& step, const Container* owner) override {
        taken.push_back(line(c, path, step, owner));
    }
    static std::string line(const Container& c, const std::string& path, const Step& step, const Container* owner) {
        // Gives "container: step path", with " <- owner" appended only when an owner is passed.
        return c.reference() + ": " + step_name(step) + " " + path + (owner ? " <- " + owner->reference() : "");
    }
    std::vector<std::string> taken;
};

struct Recorded : ContainerSandbox {
    // The record lives in the sandbox's file system under RECORD_FILE, with now() as a fixed clock
    // so recorded times do not depend on when the test runs.
    explicit Recorded(Where where) : ContainerSandbox(where), record(fs(), dir.str(RECORD_FILE), "test", 1, now) {}
    static std::string now() { return "2026-12-17 20:10:00"; }

    // Switches to the set, checking first that the dry run foresees every step the job takes.
    void switch_to(const std::vector<std::string>& set) {
        // The list is read fresh each switch, after the previous job changed the folders.
        const ContainerList all = list(fs());
        record.guess(all);
        // Everything active now, plus the half-done containers, is handed to switch_entries as
        // what to take out.
        std::vector<const Container*> out = active_containers(all, record.record());
        for (const Container* c : half_done_containers(all, record.record())) out.push_back(c);
        const std::vector<JobEntry> entries = switch_entries(out, pick(all, set));
        std::vector<std::string> planned;
        // The dry run over the same entries and record; its steps become the expected lines.
        for (const PlanStep& s : plan_job(fs(), all, entries, &record.record()))
            planned.push_back(StepRecorder::line(*s.container, s.path, s.step, s.owner));
        StepRecorder recorder;
        JobControl control;
        // The job writes into this record, which active() and the next switch read.
        control.journal = &record;
        control.observer = &recorder;
        const JobOutcome outcome = run_job(fs(), host, all, entries, control);
        EXPECT_TRUE(outcome.complete()) << ::testing::PrintToString(host.log_lines());
        // Equality checks both that every step was foreseen and that the order matches.
        EXPECT_EQ(recorder.taken, planned);
    }
    std::vector<std::string> active() {
        std::vector<std::string> names;
        for (const RecordedContainer& r : record.record().active) names.push_back(r.name);
        return names;
    }

    RecordFile record;
};

class SetSwitch : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(SetSwitch);

// B is both active and wanted, so it is not unlinked; A and C are unlinked in their order, then D
// and B are linked in the wanted order.
TEST(SwitchEntries, TakesOutWhatIsNotWantedThenActivatesTheWantedInTheirOrder) {
    ContainerList all(4);
    for (std::size_t i = 0; i < all.size(); ++i) all[i].name = std::string(1, static_cast<char>('A' + i));
    const Container* a = &all[0];
    const Container* b = &all[1];
    const Container* c = &all[2];
    const Container* d = &all[3];
    const std::vector<JobEntry> entries = switch_entries({a, b, c}, {d, b});
    std::vector<std::string> shown;
    for (const JobEntry& e : entries) shown.push_back(std::string(mode_name(e.mode)) + " " + e.container->name);
    EXPECT_EQ(shown, (std::vector<std::string>{"unlink A", "unlink C", "link D", "link B"}));
}

// Three switches between two sets that share a container and a file: each time exactly the
// set's containers are active, in its order, the one on top owning the shared file, and the
// game's own file comes back once no container carries it.
TEST_P(SetSwitch, LeavesExactlyTheSetActiveInItsOrderAndTheDryRunForesawEveryStep) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    Recorded box(GetParam());
    // Entries read "path=text" for a file and a trailing "/" for a folder; x.lua exists in A, in B
    // and in the game.
    box.write({"sg/A/x.lua=A", "sg/A/a.lua=A", "sg/B/x.lua=B", "sg/B/Sub/b.lua=B", "sg/C/c.lua=C", "root/R/Bin/r.dll=R",
               "game/x.lua=game", "install/"});
    // A is in both sets, first in one and last in two, so its place in the stack changes each
    // switch.
    const std::vector<std::string> one{"SavedGames/A", "SavedGames/B", "DCS Root/R"};
    const std::vector<std::string> two{"SavedGames/C", "SavedGames/A"};
    for (int round = 0; round < 3; ++round) {
        box.switch_to(one);
        // B is above A in set one, so B's x.lua is linked and the game's own is kept as
        // x.lua.orig.
        EXPECT_EQ(box.active(), (std::vector<std::string>{"A", "B", "R"})) << round;
        EXPECT_EQ(box.dir.read("game"),
                  (Tree{"Sub/", "Sub/b.lua->" + box.dir.generic("sg/B/Sub/b.lua"), "a.lua->" + box.dir.generic("sg/A/a.lua"),
                        "x.lua->" + box.dir.generic("sg/B/x.lua"), "x.lua.orig=game"}))
            << round;
        // R's file is linked into install, with its Bin folder created there.
        EXPECT_EQ(box.dir.read("install"), (Tree{"Bin/", "Bin/r.dll->" + box.dir.generic("root/R/Bin/r.dll")})) << round;

        box.switch_to(two);
        EXPECT_EQ(box.active(), (std::vector<std::string>{"C", "A"})) << round;
        const Tree game = box.dir.read("game");
        // In set two A owns x.lua, B's Sub folder is gone and C's file is linked.
        EXPECT_EQ(game, (Tree{"a.lua->" + box.dir.generic("sg/A/a.lua"), "c.lua->" + box.dir.generic("sg/C/c.lua"),
                              "x.lua->" + box.dir.generic("sg/A/x.lua"), "x.lua.orig=game"}))
            << round;
        // Leaving set one removes R's link and the Bin folder made for it.
        EXPECT_EQ(box.dir.read("install"), Tree{}) << round;
    }
    box.switch_to({});
    EXPECT_EQ(box.active(), std::vector<std::string>{});
    // With nothing active the game's x.lua comes back from its backup.
    EXPECT_EQ(box.dir.read("game"), Tree{"x.lua=game"});
}

TEST(UpdateChanges, NamesWhatWasAddedReplacedAndRemovedInPathOrder) {
    const std::vector<GameFileStamp> parked{{"a.lua", 3, 100}, {"b.lua", 3, 100}, {"c.lua", 3, 100}, {"d.lua", 3, 100}};
    // b.lua differs from the parked stamp in its second field, c.lua in its third, and a.lua not
    // at all.
    const std::vector<GameFileStamp> now{{"b.lua", 4, 100}, {"a.lua", 3, 100}, {"c.lua", 3, 200}, {"0.lua", 1, 1}};
    using C = UpdatedFile::Change;
    // The result is sorted by path, whatever the order of now; unchanged a.lua is not listed.
    EXPECT_EQ(update_changes(parked, now), (std::vector<UpdatedFile>{{"0.lua", C::added}, {"b.lua", C::replaced},
                                                                     {"c.lua", C::replaced}, {"d.lua", C::removed}}));
    // Identical stamps give an empty list.
    EXPECT_EQ(update_changes(parked, parked), std::vector<UpdatedFile>{});
}

class GameFilesUnder : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(GameFilesUnder);

// The game's file at a target, or behind the container's link as its backup; never a
// container's file, a backup that is a link, or a folder.
TEST_P(GameFilesUnder, AreTheGamesOwnFilesInFrontOrBehindTheLinks) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    ContainerSandbox box(GetParam());
    // plain.lua is the game's file in front; behind.lua has the game's file kept as a backup
    // behind A's link; ours.lua's backup is B's link; none.lua has no game file; folder.lua is a
    // folder in the game.
    box.write({"sg/A/plain.lua=A", "sg/A/behind.lua=A", "sg/A/ours.lua=A", "sg/A/none.lua=A", "sg/A/folder.lua=A",
               "sg/A/Sub/deep.lua=A", "sg/B/ours.lua=B", "game/plain.lua=game", "game/behind.lua->@/sg/A/behind.lua",
               "game/behind.lua.orig=older", "game/ours.lua->@/sg/A/ours.lua", "game/ours.lua.orig->@/sg/B/ours.lua",
               "game/folder.lua/inner=x", "game/Sub/deep.lua=deep game"});
    const ContainerList all = box.list(box.fs());
    ContainerIndex owners(all);
    std::vector<std::string> seen;
    for (const GameFileStamp& f : game_files_under(box.fs(), owners, *ContainerSandbox::pick(all, {"SavedGames/A"})[0])) {
        // The size recorded is the game file's, so "older" gives 5, "game" 4 and "deep game" 9.
        seen.push_back(f.path + " " + std::to_string(f.size));
        EXPECT_GT(f.written, 0) << f.path;
    }
    // Sorted since the order of game_files_under is not what is checked.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Sub/deep.lua 9", "behind.lua 5", "plain.lua 4"}));
}

}  // namespace
}  // namespace varnholt
