// What the activation record gives the job, verify and repair: the order in which containers
// that carry the same files were activated, the containers a game update emptied, and the
// containers a killed job left half done.
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "container_sandbox.h"
#include "fixture_folder.h"
#include "mods/link_job.h"
#include "mods/record_file.h"
#include "mods/repair.h"
#include "mods/verify.h"
#include "faulty_file_system.h"

namespace varnholt {
namespace {

using test::ContainerSandbox;
using test::Tree;
using test::Where;

constexpr int common_files = 31;

// A sandbox whose jobs, verify and repair keep the activation record in its folder.
struct Recorded : ContainerSandbox {
    explicit Recorded(Where where) : ContainerSandbox(where) {}

    RecordFile record() { return RecordFile(fs(), dir.str(RECORD_FILE), "test", 1, [] { return std::string("now"); }); }

    std::vector<std::string> job(const std::string& container, JobMode mode) {
        RecordFile kept = record();
        const ContainerList all = list(fs());
        kept.guess(all);
        JobControl control;
        control.journal = &kept;
        host.calls.clear();
        run_job(fs(), host, all, {{pick(all, {container}).front(), mode}}, control);
        return host.log_lines();
    }

    Verdict verified(const std::string& container, const std::optional<ActivationRecord>& record) {
        all_ = list(fs());
        return verify_container(fs(), all_, *pick(all_, {container}).front(), record ? &*record : nullptr);
    }

    ContainerList all_;
};

class ActivationStack : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(ActivationStack);

// Two active containers with files in common: taking either out leaves the other whole, and
// the game's files come back only with the last.
TEST_P(ActivationStack, EitherOfTwoContainersWithCommonFilesGoesAndLeavesTheOtherLinked) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    Tree tree{"sg/A/a_only.lua=A", "sg/B/b_only.lua=B"};
    for (int i = 0; i < common_files; ++i) {
        const std::string name = "Scripts/c" + std::to_string(i) + ".lua";
        tree.push_back("sg/A/" + name + "=A");
        tree.push_back("sg/B/" + name + "=B");
        tree.push_back("game/" + name + "=game");
    }
    for (const char* first : {"SavedGames/A", "SavedGames/B"}) {
        Recorded box(GetParam());
        box.write(tree);
        const Tree game_before = box.dir.read("game");
        box.job("SavedGames/A", JobMode::link);
        box.job("SavedGames/B", JobMode::link);
        // While both are active, A's common files lie under B's links: the stack, no problem.
        const Verdict under = box.verified("SavedGames/A", box.record().known_snapshot());
        EXPECT_TRUE(under.problems.empty()) << first;
        ASSERT_EQ(under.covered.size(), 1U) << first;
        EXPECT_EQ(under.covered.front().first->name, "B");
        EXPECT_EQ(under.covered.front().second, common_files);
        const std::string second = first == std::string("SavedGames/A") ? "SavedGames/B" : "SavedGames/A";

        const std::vector<std::string> lines = box.job(first, JobMode::unlink);
        const Verdict other = box.verified(second, box.record().known_snapshot());
        EXPECT_TRUE(other.active) << first;
        EXPECT_EQ(other.linked, other.files) << first << " out: " << ::testing::PrintToString(lines);
        EXPECT_EQ(other.problems.size(), 0U) << first;
        // The game's files still lie aside.
        for (int i = 0; i < common_files; ++i)
            EXPECT_TRUE(box.fs().present(box.dir.str("game/Scripts/c" + std::to_string(i) + ".lua.orig"))) << first;

        box.job(second, JobMode::unlink);
        EXPECT_EQ(box.dir.read("game"), game_before) << first << " out first, then " << second;
    }
}

// A game update replaced every link of an active container with a file of its own: the
// container is no less active, every file is a problem, and repair puts the links back with
// the game's new files as the backups.
TEST_P(ActivationStack, AContainerWhoseEveryLinkAnUpdateTookIsStillActive) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    Recorded box(GetParam());
    box.write({"sg/A/x.lua=A", "sg/A/Sub/y.lua=A", "game/"});
    box.job("SavedGames/A", JobMode::link);
    for (const char* name : {"game/x.lua", "game/Sub/y.lua"}) {
        box.fs().remove_link(box.dir.str(name));
        box.fs().write_file(box.dir.str(name), "update");
    }
    EXPECT_FALSE(box.verified("SavedGames/A", std::nullopt).active) << "without the record it looks never activated";
    const Verdict v = box.verified("SavedGames/A", box.record().known_snapshot());
    EXPECT_TRUE(v.active);
    EXPECT_EQ(v.problems.size(), 2U);

    RecordFile record = box.record();
    const ContainerList all = box.list(box.fs());
    struct Quiet final : RepairListener {
        void step_done(const RepairStep&, const JobMessages&) override {}
    } quiet;
    RepairControl control;
    control.journal = &record;
    const RepairOutcome outcome =
        repair_containers(box.fs(), all, ContainerSandbox::pick(all, {"SavedGames/A"}), {}, quiet, control);
    EXPECT_EQ(outcome.mended, 2);
    EXPECT_EQ(box.dir.read("game"),
              (Tree{"Sub/", "Sub/y.lua->" + box.dir.generic("sg/A/Sub/y.lua"), "Sub/y.lua.orig=update",
                    "x.lua->" + box.dir.generic("sg/A/x.lua"), "x.lua.orig=update"}));
}

// A job killed between moving a game file aside and making its link leaves the file at its
// backup's name only; a deactivation afterwards gives it back.
TEST_P(ActivationStack, ADeactivationAfterAKilledActivationGivesTheGameItsFileBack) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    Recorded box(GetParam());
    box.write({"sg/A/x.lua=A", "sg/A/y.lua=A", "game/x.lua.orig=game", "game/y.lua->@/sg/A/y.lua",
               R"(varnholt-record.json={"format": 1, "active": [], "job": {"program": "varnholt", "process": 7,
                  "started": "2026-12-17 20:00:00", "steps": [{"pair": "SavedGames", "name": "A", "mode": "link",
                  "done": false}]}})"});
    const RecordFile record = box.record();
    ASSERT_TRUE(record.unfinished_job());
    EXPECT_TRUE(box.verified("SavedGames/A", record.known_snapshot()).active) << "it was being activated";

    box.job("SavedGames/A", JobMode::unlink);
    EXPECT_EQ(box.dir.read("game"), (Tree{"x.lua=game"}));
    EXPECT_FALSE(box.record().known_snapshot()->interrupted_step({PairId::saved_games, "A"}));
}

// An activation killed half way over an active container that carries the same files: repair
// finishes it as the job would have, so the container the user activated last is active, on
// top, and linked whole, and a second repair has nothing to do.
TEST_P(ActivationStack, RepairFinishesAKilledActivationOverAnotherContainer) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    Recorded box(GetParam());
    box.write({"sg/A/a.lua=A", "sg/A/b.lua=A", "sg/B/a.lua=B", "sg/B/b.lua=B", "game/a.lua=game", "game/b.lua=game"});
    box.job("SavedGames/A", JobMode::link);
    {
        // B's job began, linked a.lua over A's link, and was killed.
        RecordFile kept = box.record();
        const ContainerList all = box.list(box.fs());
        kept.job_started({{ContainerSandbox::pick(all, {"SavedGames/B"}).front(), JobMode::link}});
        box.fs().remove_link(box.dir.str("game/a.lua"));
        box.fs().create_file_symlink(box.dir.str("game/a.lua"), box.dir.str("sg/B/a.lua"));
    }
    struct Quiet final : RepairListener {
        void step_done(const RepairStep&, const JobMessages&) override {}
    } quiet;
    const auto repair = [&] {
        RecordFile record = box.record();
        const ContainerList all = box.list(box.fs());
        RepairControl control;
        control.journal = &record;
        return repair_containers(box.fs(), all, ContainerSandbox::pick(all, {"SavedGames/A", "SavedGames/B"}), {}, quiet,
                                 control);
    };
    EXPECT_EQ(repair().mended, 1) << "B's link of b.lua, in the place of A's";
    const RecordFile after = box.record();
    EXPECT_FALSE(after.unfinished_job()) << "nothing of the killed job is left undone";
    ASSERT_EQ(after.known_snapshot()->active.size(), 2U);
    EXPECT_EQ(after.known_snapshot()->active.back().name, "B");
    const Verdict b = box.verified("SavedGames/B", after.known_snapshot());
    EXPECT_EQ(b.linked, 2);
    EXPECT_TRUE(b.problems.empty());
    EXPECT_EQ(repair().mended, 0) << "A's files stay under B's links, as in any stack";
    EXPECT_EQ(box.dir.read("game"), (Tree{"a.lua->" + box.dir.generic("sg/B/a.lua"), "a.lua.orig=game",
                                          "b.lua->" + box.dir.generic("sg/B/b.lua"), "b.lua.orig=game"}));
}

// A container that was never active, deactivated (as `deactivate --all` does): the game's
// files at its paths are no news, and a NAME.orig with nothing in front may be the user's own.
TEST_P(ActivationStack, ADeactivationOfANeverActiveContainerTouchesAndSaysNothing) {
    Recorded box(GetParam());
    box.write({"sg/A/x.lua=A", "sg/A/y.lua=A", "game/x.lua=game", "game/y.lua.orig=user"});
    const Tree before = box.dir.read("game");
    const std::vector<std::string> lines = box.job("SavedGames/A", JobMode::unlink);
    EXPECT_EQ(lines, (std::vector<std::string>{"link: Unlink Mod: A", "success: Vorgang abgeschlossen."}));
    EXPECT_EQ(box.dir.read("game"), before);
}

// A game update that wrote through a link changed the container's own file: verify names it,
// without calling it a problem.
TEST_P(ActivationStack, AFileWrittenThroughItsLinkIsNamedAsChanged) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    Recorded box(GetParam());
    box.write({"sg/A/x.lua=A", "sg/A/y.lua=A", "game/"});
    box.job("SavedGames/A", JobMode::link);
    box.fs().write_file(box.dir.str("game/x.lua"), "written by the game");
    if (GetParam() == Where::disk) {
        // The disk's clock may not have moved on since the link was made.
        const std::filesystem::path file = box.dir.path() / "sg/A/x.lua";
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::hours(1));
    }
    const Verdict v = box.verified("SavedGames/A", box.record().known_snapshot());
    EXPECT_EQ(v.changed_since_linked, std::vector<std::string>{"x.lua"});
    EXPECT_EQ(v.problems.size(), 0U);
    EXPECT_EQ(v.linked, 2);
}

// Files older than their container's activation cannot have been written through a link: only
// the one written since has its link's time asked.
TEST(ActivationStackOnDisk, OnlyFilesWrittenSinceTheActivationHaveTheirLinkLookedAt) {
    VARNHOLT_NEEDS_LINKS_IN(Where::disk);
    Recorded box(Where::disk);
    box.write({"sg/A/x.lua=A", "sg/A/y.lua=A", "sg/A/Sub/z.lua=A", "game/"});
    const auto hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"sg/A/x.lua", "sg/A/y.lua", "sg/A/Sub/z.lua"})
        std::filesystem::last_write_time(box.dir.path() / name, hour_ago);
    box.job("SavedGames/A", JobMode::link);
    const std::filesystem::path written = box.dir.path() / "sg/A/Sub/z.lua";
    std::filesystem::last_write_time(written, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));

    test::FaultyFileSystem counted(box.fs());
    const ContainerList all = box.list(counted);
    const std::optional<ActivationRecord> record = box.record().known_snapshot();
    const Verdict v = verify_container(counted, all, *box.pick(all, {"SavedGames/A"}).front(), &*record);
    EXPECT_EQ(v.changed_since_linked, std::vector<std::string>{"Sub/z.lua"});
    EXPECT_EQ(v.linked, 3);
    EXPECT_EQ(counted.calls(test::FaultyFileSystem::Op::made_at), 1);

    // A record from before such times were kept: every link is looked at, and the answer is the same.
    ActivationRecord older = *record;
    for (RecordedContainer& c : older.active) c.linked_since.reset();
    EXPECT_EQ(verify_container(counted, all, *box.pick(all, {"SavedGames/A"}).front(), &older).changed_since_linked,
              std::vector<std::string>{"Sub/z.lua"});
    EXPECT_EQ(counted.calls(test::FaultyFileSystem::Op::made_at), 1 + 3);
}

}  // namespace
}  // namespace varnholt
