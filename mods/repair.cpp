/*
 * Plans and carries out repairs of containers from verify's verdicts. repair_containers verifies
 * every chosen container and plans each one with repair_steps, under rules from repair_rules. Only
 * then does it run the plans step by step through apply_repair_step, telling a RepairListener of
 * each step and asking it whether to stop. With a journal, the recorded activation decides whether
 * a half-done container takes over links, and each container mended without failure is reported
 * back to the journal.
 */
#include "mods/repair.h"

#include <mutex>

#include "mods/file_steps.h"

namespace varnholt {

StepRules repair_rules(const RepairOptions& options) {
    StepRules rules;
    // Repair never renews a link that is already its own and always puts orphaned backups back;
    // only the two options are left to the caller.
    rules.renew_own_links = false;
    rules.take_over_links = options.take_over;
    rules.drop_old_backups = options.drop_old_backups;
    rules.restore_orphaned_backups = true;
    return rules;
}

const char* repair_action_name(const Step& step) { return step.kind == StepKind::leave ? "leave" : step_name(step); }

std::vector<RepairStep> repair_steps(const Verdict& verdict, const StepRules& rules) {
    std::vector<RepairStep> steps;
    for (const Finding& folder : verdict.missing_folders)
        steps.push_back({verdict.container, {StepKind::create_folder}, folder});
    for (const Finding& f : verdict.problems)
        steps.push_back({verdict.container, repair_choice(f, verdict.active, rules), f});
    return steps;
}

Step repair_choice(const Finding& finding, bool active, const StepRules& rules) {
    // A stale link is no file of the container.
    const bool towards_linked = active && finding.state != TargetState::stale;
    return decide(finding.view, towards_linked ? JobMode::link : JobMode::unlink, rules);
}

std::vector<RepairStep> plan_repair(const Verdict& verdict, const RepairOptions& options) {
    return repair_steps(verdict, repair_rules(options));
}

JobMessages apply_repair_step(FileSystem& fs, const RepairStep& step) {
    JobMessages messages;
    const Finding& f = step.finding;
    try {
        if (step.step.kind == StepKind::create_folder || step.step.kind == StepKind::link)
            fs.create_dirs(f.target_folder);
        if (step.step.kind == StepKind::create_folder) return messages;
    } catch (const FsError& e) {
        // Names the file where there is one; a create_folder finding has none, so its path is
        // named instead.
        messages.push_back(error_line(f.file.name.empty() ? f.path : f.file.name, e.what()));
        return messages;
    }
    if (step.step.kind == StepKind::leave) return messages;
    const std::unique_ptr<FolderSteps> folder = fs.open_folder(f.target_folder);
    carry_out(*folder, f.file, step.step, messages);
    return messages;
}

RepairOutcome repair_containers(FileSystem& fs, const ContainerList& all, const std::vector<const Container*>& chosen,
                                const RepairOptions& options, RepairListener& listener, const RepairControl& control) {
    ContainerIndex owners(all);
    const ActivationRecord* record = control.journal ? control.journal->known_record() : nullptr;
    std::vector<std::vector<RepairStep>> plans;
    for (const Verdict& v : verify_containers(fs, owners, chosen, record)) {
        // An activation that never ended is finished as the job would have done it: over the
        // links of the containers below.
        RepairOptions own = options;
        // Looked up only with a known record; a guessed record gives nullptr, and so no take-over.
        const RecordedStep* half_done = record ? record->interrupted_step(v.container->ref()) : nullptr;
        // Only this container's copy of the options changes, so other containers keep the caller's
        // choice.
        if (half_done && half_done->mode == JobMode::link) own.take_over = true;
        // plans[i] is later taken as chosen[i]'s plan, so the verdicts are read in the order of
        // chosen.
        plans.push_back(plan_repair(v, own));
    }

    RepairOutcome outcome;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const std::vector<RepairStep>& plan = plans[i];
        const Container& c = *chosen[i];
        // A dry run is never stopped, and a container with nothing to do passes without asking.
        if (!control.dry_run && !plan.empty() && listener.stop_requested()) {
            outcome.stopped = true;
            break;
        }
        if (!plan.empty()) listener.container_started(c);
        int mended = 0;
        int left = 0;
        int failed = 0;
        for (const RepairStep& s : plan) {
            JobMessages errors;
            if (s.step.kind == StepKind::leave) {
                ++left;
            } else if (control.dry_run) {
                ++mended;
            } else {
                if (listener.stop_requested()) {
                    outcome.stopped = true;
                    break;
                }
                const auto guard =
                    control.file_step_lock ? std::unique_lock(*control.file_step_lock) : std::unique_lock<std::mutex>();
                errors = apply_repair_step(fs, s);
                // Adds one to mended or to failed, whichever the errors pick.
                ++(errors.empty() ? mended : failed);
            }
            // Called for every step, including left ones and the planned ones of a dry run.
            listener.step_done(s, errors);
        }
        outcome.mended += mended;
        outcome.left += left;
        outcome.failed += failed;
        // A stopped container gets no container_done and no journal update, but its counted steps
        // stay in the outcome.
        if (outcome.stopped) break;
        // A container with no steps at all also reaches the journal here, and the journal may then
        // clear a half-done mark it holds.
        if (control.journal && !control.dry_run && failed == 0) {
            try {
                control.journal->container_repaired(c);
            } catch (const FsError&) {
                ++outcome.failed;  // the record stays behind: the next repair tries again
            }
        }
        // A journal failure is counted in outcome.failed but not in the failed passed here.
        listener.container_done(c, mended, left, failed);
    }
    return outcome;
}

}  // namespace varnholt
