/*
 * Parks and unparks the active containers through the link job, keeping the parking in the sets
 * file. A park notes its containers in the sets file before its job runs and notes their game
 * files after it. An unpark runs its job and then drops the note. Each plan_ function builds the
 * plan that its job function then runs, and updates_under compares the noted game files with the
 * disk as it is between the two.
 */
#include "mods/parking.h"

#include <algorithm>

namespace varnholt {

namespace {

// The job did nothing at all: its record could not be written, or every container was refused.
bool refused_whole(const JobOutcome& outcome, const std::vector<JobEntry>& entries) {
    // Counts, not names: 3 refused of 3 entries means no container was switched.
    return outcome.refused == static_cast<int>(entries.size());
}

// Writes the sets; the failure's words, or nothing.
std::optional<std::string> written(SetFile& file, const SetCollection& sets) {
    try {
        file.write(sets);
        return std::nullopt;
    } catch (const FsError& e) {
        return std::string(e.what());
    }
}

}  // namespace

ParkPlan plan_park(const ContainerList& all, const ActivationRecord& record) {
    ParkPlan plan;
    plan.parked = active_containers(all, record);
    // Switching to no container at all gives the entries that take every recorded one out.
    plan.entries = switch_to(all, record, {});
    return plan;
}

ParkOutcome park(FileSystem& fs, JobHost& host, const ContainerList& all, const ParkPlan& plan, SetFile& sets,
                 const JobControl& control, const std::string& now) {
    SetCollection kept = sets.sets();
    // Not pictured yet: the game files are noted only once the job has run.
    Parking parked{now, {}, false};
    for (const Container* c : plan.parked) parked.containers.push_back({c->ref(), {}});
    kept.parked = parked;
    // Written before the job and not caught, so a failure here leaves both the sets and the game
    // folders untouched.
    sets.write(kept);

    ParkOutcome outcome;
    outcome.job = run_job(fs, host, all, plan.entries, control);
    if (refused_whole(outcome.job, plan.entries)) {
        // Nothing was taken out, so the note made above is withdrawn.
        kept.parked.reset();
        outcome.write_error = written(sets, kept);
        return outcome;
    }
    // A stopped job keeps the note without game files, so updates_under later reports nothing for
    // it.
    if (outcome.job.stopped) return outcome;
    // The game's files as the update will find them.
    ContainerIndex owners(all);
    // parked.containers was filled in the order of plan.parked, so index i names the same
    // container in both.
    for (std::size_t i = 0; i < plan.parked.size(); ++i)
        parked.containers[i].game_files = game_files_under(fs, owners, *plan.parked[i]);
    parked.pictured = true;
    kept.parked = std::move(parked);
    outcome.write_error = written(sets, kept);
    return outcome;
}

UnparkPlan plan_unpark(const ContainerList& all, const Parking& parked) {
    UnparkPlan plan;
    plan.parked = parked;
    std::vector<ContainerRef> refs;
    for (const ParkedContainer& p : parked.containers) refs.push_back(p.container);
    FoundContainers found = find_containers(all, refs);
    plan.found = std::move(found.found);
    plan.missing = std::move(found.missing);
    // From no container to the found ones: only the containers still present go back in.
    plan.entries = switch_entries({}, plan.found);
    return plan;
}

std::vector<ContainerUpdate> updates_under(FileSystem& fs, const ContainerList& all, const UnparkPlan& plan) {
    std::vector<ContainerUpdate> out;
    // Without pictured there are no earlier game files to compare with.
    if (!plan.parked.pictured) return out;
    ContainerIndex owners(all);
    for (const ParkedContainer& p : plan.parked.containers) {
        const Container* c = find_container(all, p.container);
        // A parked container that is no longer in the list has nothing to compare.
        if (!c) continue;
        std::vector<UpdatedFile> files = update_changes(p.game_files, game_files_under(fs, owners, *c));
        if (!files.empty()) out.push_back({c, std::move(files)});
    }
    return out;
}

UnparkOutcome unpark(FileSystem& fs, JobHost& host, const ContainerList& all, const UnparkPlan& plan, SetFile& sets,
                     const JobControl& control) {
    UnparkOutcome outcome;
    outcome.job = run_job(fs, host, all, plan.entries, control);
    // An empty plan, where every parked container is missing, still reaches the code below and
    // forgets the parking; a nonempty plan whose entries were all refused keeps it.
    if (outcome.job.stopped || (!plan.entries.empty() && refused_whole(outcome.job, plan.entries))) return outcome;
    SetCollection kept = sets.sets();
    kept.parked.reset();
    outcome.write_error = written(sets, kept);
    // The parking counts as forgotten only when the cleared sets reached the file.
    outcome.forgotten = !outcome.write_error;
    return outcome;
}

}  // namespace varnholt
