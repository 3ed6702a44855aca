#pragma once

#include <string>
#include <vector>

#include "mods/job_journal.h"
#include "mods/job_message.h"
#include "mods/step.h"
#include "mods/verify.h"
#include "platform/file_system.h"

namespace varnholt {

// The two repairs that delete or overwrite something Varnholt did not make; off unless asked.
struct RepairOptions {
    // A file in front of an old NAME.orig (the game put a new one there): the old backup is
    // deleted. For an active container the new file then becomes the backup and is linked;
    // otherwise it simply stays.
    bool drop_old_backups = false;
    // A link to another file (another container's, or anyone's) where this container's
    // should be: it is replaced by this container's link.
    bool take_over = false;
};

// The rules of the steps repair chooses with these options.
StepRules repair_rules(const RepairOptions& options);

struct RepairStep {
    const Container* container;
    Step step;
    Finding finding;  // the problem it mends (create_folder: only path and target_folder)
};

// "create-folder", "link", ...; every step that leaves a file as it is, "leave".
const char* repair_action_name(const Step& step);

// The least change that puts the container back the way an activation leaves it (or, for one
// that is not active, as a deactivation leaves it), from a verdict of verify_container: the
// steps decide() chooses for each problem under `rules`.
std::vector<RepairStep> plan_repair(const Verdict& verdict, const RepairOptions& options);
// The same under any rules: with the job's, the steps the job itself would take.
std::vector<RepairStep> repair_steps(const Verdict& verdict, const StepRules& rules);
// The step for one file's finding: towards linked for a container that is active, towards
// unlinked otherwise; a stale link only ever goes.
Step repair_choice(const Finding& finding, bool active, const StepRules& rules);

// Carries out one step (leave does nothing). Never throws: failures are returned as error lines.
JobMessages apply_repair_step(FileSystem& fs, const RepairStep& step);

// Told of each step of a repair, and asked whether to go on.
class RepairListener {
public:
    virtual ~RepairListener() = default;
    // Before the first step of a container that has any.
    virtual void container_started(const Container&) {}
    // A step: left, carried out (with its failures in `errors`), or only planned (dry run).
    virtual void step_done(const RepairStep& step, const JobMessages& errors) = 0;
    // After the last step of each container, with its counts (all 0: nothing to repair).
    virtual void container_done(const Container&, int /*mended*/, int /*left*/, int /*failed*/) {}
    // Asked before each step that changes something.
    virtual bool stop_requested() { return false; }
};

// What a repair came to.
struct RepairOutcome {
    int mended = 0;  // carried out (or, in a dry run, to be)
    int left = 0;    // left as they are: the only way on deletes or overwrites something
    int failed = 0;
    bool stopped = false;
    bool nothing_to_do() const { return mended + left + failed == 0; }
};

// How a repair is run, beyond what it mends.
struct RepairControl {
    bool dry_run = false;
    // Held while one step runs.
    std::mutex* file_step_lock = nullptr;
    // What was activated: whether a container should be linked is its word, and a container
    // put back without a failure is no longer half done by a job that never ended.
    JobJournal* journal = nullptr;
};

// Verifies and repairs the containers, in this order. Every step is decided before the first
// is carried out, so that a dry run shows exactly those.
RepairOutcome repair_containers(FileSystem& fs, const ContainerList& all, const std::vector<const Container*>& chosen,
                                const RepairOptions& options, RepairListener& listener, const RepairControl& control = {});

}  // namespace varnholt
