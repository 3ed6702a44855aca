// The job, its dry run and repair each look at a target in their own way (the job through the
// folder it opened, the dry run through its picture of the game folder, repair through verify)
// and take their steps from one decision. Here all three meet the same target states.
#include <gtest/gtest.h>

#include "container_sandbox.h"
#include "fixture_folder.h"
#include "mods/job_plan.h"
#include "mods/repair.h"
#include "mods/verify.h"

namespace varnholt {
namespace {

using test::ContainerSandbox;
using test::Tree;
using test::Where;

// The steps a job takes at each path of a container, as it takes them.
class StepRecorder final : public StepObserver {
public:
    void step(const Container&, const std::string& path, const Step& step, const Container* owner) override {
        if (path == "x.lua") taken.push_back(step_name(step) + std::string(owner ? " <- " + owner->reference() : ""));
    }
    std::vector<std::string> taken;
};

struct TargetCase {
    const char* state;
    Tree game;  // what stands at x.lua and x.lua.orig in the game folder before
    const char* when_linking;
    const char* when_unlinking;
};

// The container A carries x.lua and other.lua; B carries x.lua too.
const Tree containers{"sg/A/x.lua=A", "sg/A/other.lua=A", "sg/B/x.lua=B", "game/"};

const TargetCase target_cases[] = {
    {"nothing", {}, "link", "leave"},
    {"a lone backup", {"game/x.lua.orig=game"}, "link", "leave"},
    {"a game file", {"game/x.lua=game"}, "backup-and-link", "leave"},
    {"a game file and its backup", {"game/x.lua=game", "game/x.lua.orig=old"}, "skip-backup-exists", "leave"},
    {"a game file, a broken link as backup", {"game/x.lua=game", "game/x.lua.orig->nowhere"}, "backup-and-link",
     "leave"},
    {"a game folder", {"game/x.lua/inner=game"}, "backup-and-link", "leave"},
    {"the container's own link", {"game/x.lua->@/sg/A/x.lua"}, "relink", "unlink"},
    {"its own link, a backup behind it", {"game/x.lua->@/sg/A/x.lua", "game/x.lua.orig=game"}, "relink",
     "unlink-and-restore"},
    {"a link to another file of it", {"game/x.lua->@/sg/A/other.lua"}, "replace-link", "unlink"},
    {"another container's link", {"game/x.lua->@/sg/B/x.lua"}, "replace-link <- SavedGames/B",
     "leave <- SavedGames/B"},
    {"a link that is not ours", {"game/x.lua->/elsewhere/x.lua"}, "backup-and-link", "leave"},
    {"a link not ours, a backup behind it", {"game/x.lua->/elsewhere/x.lua", "game/x.lua.orig=game"},
     "skip-backup-exists", "leave"},
};

class StepRoads : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(StepRoads);

TEST_P(StepRoads, TheJobItsDryRunAndRepairTakeTheSameStepAtEveryTarget) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    for (const TargetCase& c : target_cases) {
        for (const JobMode mode : {JobMode::link, JobMode::unlink}) {
            const std::string name = std::string(c.state) + ", " + mode_name(mode);
            const std::string expected = mode == JobMode::link ? c.when_linking : c.when_unlinking;
            ContainerSandbox box(GetParam());
            box.write(containers);
            box.write(c.game);
            const ContainerList all = box.list(box.fs());
            const std::vector<JobEntry> entries = entries_of(ContainerSandbox::pick(all, {"SavedGames/A"}), mode);

            std::vector<std::string> planned;
            plan_job(box.fs(), all, entries, [&](const PlanStep& s) {
                if (s.path == "x.lua")
                    planned.push_back(step_name(s.step) + std::string(s.owner ? " <- " + s.owner->reference() : ""));
            });
            EXPECT_EQ(planned, std::vector<std::string>{expected}) << name << ": the dry run";

            // Repair with the job's rules: what verify sees at x.lua, decided towards the same end.
            ContainerIndex owners(all);
            std::vector<std::string> chosen;
            FileLook look;
            look.file_seen = [&](Finding& f) {
                if (f.path != "x.lua") return;
                const Step step = repair_choice(f, mode == JobMode::link, StepRules{});
                const bool named = f.view.link == LinkOwner::other_container;
                chosen.push_back(step_name(step) + std::string(named ? " <- " + f.view.owner->reference() : ""));
            };
            look_at_files(box.fs(), owners, *entries.front().container, look);
            EXPECT_EQ(chosen, std::vector<std::string>{expected}) << name << ": repair";

            StepRecorder job;
            JobControl control;
            control.observer = &job;
            run_job(box.fs(), box.host, all, entries, control);
            EXPECT_EQ(job.taken, std::vector<std::string>{expected}) << name << ": the job";
        }
    }
}

// Repair's own rules differ from the job's where the job's step would overwrite or delete what
// Varnholt did not make: it leaves such a target, and its options take it further.
TEST(StepRules, RepairLeavesWhatOnlyItsOptionsMayTouch) {
    const Container other{PairId::saved_games, "B", "C:\\sg\\B", "C:\\sg\\B", "C:\\game", false, std::nullopt};
    const auto view = [](TargetKind at, LinkOwner link, const Container* owner, bool backup) {
        TargetView v;
        v.at = at;
        v.link = link;
        v.owner = owner;
        v.backup_exists = v.backup_present = backup;
        return v;
    };
    const TargetView game_file_and_backup = view(TargetKind::entry, LinkOwner::none, nullptr, true);
    const TargetView foreign = view(TargetKind::link, LinkOwner::other_container, &other, false);
    const TargetView own = view(TargetKind::link, LinkOwner::own_file, nullptr, false);
    const TargetView lone_backup = view(TargetKind::nothing, LinkOwner::none, nullptr, true);
    const TargetView file_before_backup = game_file_and_backup;
    const struct {
        TargetView here;
        JobMode mode;
        RepairOptions options;
        Step step;
    } cases[] = {
        {game_file_and_backup, JobMode::link, {}, {StepKind::leave, Hold::backup_exists}},
        {game_file_and_backup, JobMode::link, {.drop_old_backups = true}, {StepKind::replace_backup_and_link}},
        {foreign, JobMode::link, {}, {StepKind::leave, Hold::foreign_link}},
        {foreign, JobMode::link, {.take_over = true}, {StepKind::replace_link}},
        {foreign, JobMode::unlink, {}, {StepKind::leave, Hold::other_container}},
        {own, JobMode::link, {}, {StepKind::leave}},
        {lone_backup, JobMode::unlink, {}, {StepKind::restore_backup}},
        {file_before_backup, JobMode::unlink, {}, {StepKind::leave, Hold::file_in_front}},
        // For a container that is not active the backup may be the user's own: never dropped.
        {file_before_backup, JobMode::unlink, {.drop_old_backups = true}, {StepKind::leave, Hold::file_in_front}},
    };
    for (const auto& c : cases) {
        const Step step = decide(c.here, c.mode, repair_rules(c.options));
        EXPECT_EQ(step, c.step) << step_name(step) << " for " << step_name(c.step);
        // The job never leaves a target for these reasons but the backup's.
        if (c.step.hold == Hold::foreign_link || c.step.hold == Hold::file_in_front) {
            EXPECT_NE(decide(c.here, c.mode), c.step);
        }
    }
}

}  // namespace
}  // namespace varnholt
