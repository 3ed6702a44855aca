/*
 * Carries out link and unlink jobs from the command line. job_command checks the references, picks
 * the containers and locks their game folders, then either prints the plan or runs it. print_plan
 * gives plan_job a callback for each step and writes either JSON objects or text lines under a
 * heading per container, ending the text with a tally per step name. run_entries runs the job with
 * the activation record as journal, and job_status turns its outcome into an exit status.
 */
#include <map>

#include "commands.h"
#include "exit_status.h"
#include "interrupt.h"
#include "mods/job_plan.h"
#include "output.h"

namespace varnholt::cli {

namespace {

// Only replace_link steps name the link's current owner, which is absent for a link not of ours.
bool names_owner(const PlanStep& s) { return s.step.kind == StepKind::replace_link; }

}  // namespace

void print_plan(Session& session, const std::vector<JobEntry>& entries, bool json) {
    if (json) {
        JsonValue::Array out;
        plan_job(
            session.fs, session.all, entries,
            [&out](const PlanStep& s) {
                JsonValue::Object step{{"container", s.container->reference()}, {"path", s.path}, {"action", step_name(s.step)}};
                if (names_owner(s)) step.push_back({"owner", s.owner ? JsonValue(s.owner->reference()) : JsonValue()});
                // owner is dereferenced without a check, so a hand_back step is taken to always
                // have one.
                if (s.step.kind == StepKind::hand_back) step.push_back({"to", s.owner->reference()});
                out.push_back(std::move(step));
            },
            &session.record.record());
        print_json(out);
        return;
    }
    const Container* heading = nullptr;
    std::map<std::string, int> counts;
    // Written in pieces of some size rather than a call per line: a plan has a line per file.
    std::string pending;
    const auto put = [&pending](const std::string& line) {
        pending += line;
        // Lines gather until the buffer reaches 64 KiB and are then written at once. What is left
        // after plan_job is written below.
        if (pending.size() < 65536) return;
        print(pending);
        pending.clear();
    };
    plan_job(
        session.fs, session.all, entries,
        [&](const PlanStep& s) {
            // A heading is written whenever the container changes, so steps that arrive ungrouped
            // would repeat a container's heading.
            if (s.container != heading) {
                heading = s.container;
                put(heading->reference() + ":\n");
            }
            std::string line = "  " + padded(step_name(s.step), 20) + s.path;
            if (names_owner(s)) line += s.owner ? " (owner " + s.owner->reference() + ")" : std::string(" (not one of ours)");
            if (s.step.kind == StepKind::hand_back) line += " (back to " + s.owner->reference() + ")";
            put(line + "\n");
            // The tally is keyed by the step's printed name, so two steps count apart only if
            // step_name words them differently.
            ++counts[step_name(s.step)];
        },
        &session.record.record());
    print(pending);
    // The counts in the order a job's steps are best read in: what it links, what it takes
    // out, then the folders.
    static constexpr Step summary_order[] = {
        {StepKind::link},   {StepKind::relink}, {StepKind::backup_and_link}, {StepKind::replace_link},
        {StepKind::leave, Hold::backup_exists}, {StepKind::leave, Hold::backup_name}, {StepKind::unlink}, {StepKind::unlink_and_restore}, {StepKind::hand_back},
        {StepKind::leave},  {StepKind::create_folder}, {StepKind::remove_folder}};
    std::string summary;
    // Only the names that occurred are listed, in summary_order. Two link steps and one unlink,
    // for example, give the link name with 2, then a comma, then the unlink name with 1.
    for (const Step& step : summary_order) {
        const auto it = counts.find(step_name(step));
        if (it == counts.end()) continue;
        if (!summary.empty()) summary += ", ";
        summary += it->first + " " + std::to_string(it->second);
    }
    print(summary.empty() ? "Nothing to do.\n" : summary + "\n");
}

JobOutcome run_entries(Session& session, const std::vector<JobEntry>& entries) {
    JobControl control;
    control.journal = &session.record;
    const JobOutcome outcome = run_job(session.fs, session.host, session.all, entries, control);
    session.host.bar().finish();
    return outcome;
}

int job_status(Session& session, const JobOutcome& outcome) {
    // A refused link is checked before the stop check, since the host also requests a stop once a
    // link is refused.
    if (session.fs.refused()) {
        complain(LINK_PRIVILEGE_MESSAGE);
        return problem;
    }
    // A stopped job exits with the signal's status, not with problem.
    if (outcome.stopped) return interrupt_status();
    return outcome.complete() ? all_well : problem;
}

int job_command(Session& session, JobMode mode, const std::vector<std::string>& references, bool all, bool dry_run,
                bool json) {
    // all equal to !references.empty() covers both wrong cases: --all together with names, and
    // neither of them.
    if (all == !references.empty()) {
        complain(all ? "name containers or --all, not both" : "name at least one container, or --all for every one");
        return usage;
    }
    bool ok = true;
    const std::vector<const Container*> chosen = chosen_or_all(session, references, ok);
    if (!ok) return usage;
    // The lock is taken even for --dry-run, and the record is reread under it, so the plan reads a
    // record that no other job is changing.
    const std::optional<JobLock> lock = lock_game_folders(session, chosen);
    if (!lock) return problem;
    const std::vector<JobEntry> entries = entries_of(chosen, mode);

    if (dry_run) {
        print_plan(session, entries, json);
        return all_well;
    }
    return job_status(session, run_entries(session, entries));
}

}  // namespace varnholt::cli
