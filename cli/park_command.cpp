/*
 * Runs the routine around a game update: park deactivates every active container and notes them as
 * parked in the sets file, and unpark reactivates them, reports what the update changed beneath
 * them and verifies them. Both commands first lock every container's game folders and open the
 * sets file through Routine, so the parked state is read and written under that lock. Each plans
 * the job, prints the plan on a dry run, otherwise runs it journaled into the session's record,
 * then finishes the progress bar and turns a failed write of the parked state into the problem
 * status.
 */
#include "commands.h"
#include "exit_status.h"
#include "mods/parking.h"
#include "output.h"
#include "platform/this_process.h"

namespace varnholt::cli {

namespace {

std::string references_of(const std::vector<const Container*>& containers) {
    std::string out;
    // A separator goes only between references, giving "a, b, c".
    for (const Container* c : containers) out += (out.empty() ? "" : ", ") + c->reference();
    return out;
}

const char* change_word(UpdatedFile::Change change) {
    switch (change) {
        case UpdatedFile::Change::added: return "added";
        case UpdatedFile::Change::replaced: return "replaced";
        case UpdatedFile::Change::removed: return "removed";
    }
    // Reached only by a value outside the listed changes; it gives an empty word.
    return "";
}

// The game folders of both pairs and the folder of the record and the sets, held for the
// whole command, and the sets read with them held.
struct Routine {
    std::optional<JobLock> lock;
    std::optional<SetFile> file;

    bool begin(Session& session) {
        std::vector<const Container*> every;
        for (const Container& c : session.all) every.push_back(&c);
        // Locks the folders of every container, not only the active ones; an empty result means
        // the lock was not had, and the caller returns problem.
        lock = lock_game_folders(session, every);
        if (!lock) return false;
        // The sets file sits beside the record; a problem reading it is reported, but the routine
        // goes on.
        file.emplace(session.fs, sets_path_for(session.record.path()), local_time_now);
        if (const std::optional<JobMessage> problem_line = file->problem()) complain(problem_line->text);
        return true;
    }
};

JobControl journaled(Session& session) {
    JobControl control;
    // Pointing the job at the session's record journals each of its steps there.
    control.journal = &session.record;
    return control;
}

void print_update(const UnparkPlan& plan, const std::vector<ContainerUpdate>& updates) {
    // Without a picture of the game's files taken at parking, no comparison is possible.
    if (!plan.parked.pictured) {
        print("What the game update changed cannot be told: parking ended before it looked at the game's files.\n");
        return;
    }
    if (updates.empty()) {
        print("The game update changed none of the game's files under the parked containers.\n");
        return;
    }
    print("What the game update changed under the parked containers:\n");
    for (const ContainerUpdate& u : updates) {
        print("  " + u.container->reference() + ":\n");
        for (const UpdatedFile& f : u.files) print("    " + padded(change_word(f.change), 10) + f.path + "\n");
    }
}

}  // namespace

int park_command(Session& session, bool dry_run) {
    Routine routine;
    if (!routine.begin(session)) return problem;
    // A second park would overwrite the noted containers, so it is refused while one is recorded.
    if (const std::optional<Parking> parked = routine.file->sets().parked) {
        complain("containers are parked already, since " + parked->since + "; 'varnholt-cli unpark' puts them back first");
        return problem;
    }
    const ParkPlan plan = plan_park(session.all, session.record.record());
    // With nothing active there are no entries, so nothing is parked and the sets file is
    // untouched.
    if (plan.entries.empty()) {
        print("Nothing is active: nothing to park.\n");
        return all_well;
    }
    if (dry_run) {
        print_plan(session, plan.entries, false);
        print("Would park " + std::to_string(plan.parked.size()) + " containers: " + references_of(plan.parked) + ".\n");
        return all_well;
    }
    ParkOutcome outcome;
    try {
        outcome = park(session.fs, session.host, session.all, plan, *routine.file, journaled(session), local_time_now());
    } catch (const FsError& e) {
        complain(std::string("nothing was parked: ") + e.what());
        return problem;
    }
    session.host.bar().finish();
    int status = job_status(session, outcome.job);
    if (outcome.write_error) {
        complain("cannot note what is parked: " + *outcome.write_error);
        status = problem;
    }
    // The success line needs the job not stopped and at least one entry not refused. Example: 3
    // entries all refused gives no line.
    if (!outcome.job.stopped && outcome.job.refused < static_cast<int>(plan.entries.size()))
        print("Parked " + std::to_string(plan.parked.size()) + " containers: " + references_of(plan.parked) +
              ". Start the game's updater now, and 'varnholt-cli unpark' once it is done.\n");
    return status;
}

int unpark_command(Session& session, bool dry_run, bool partial) {
    Routine routine;
    if (!routine.begin(session)) return problem;
    const std::optional<Parking> parked = routine.file->sets().parked;
    if (!parked) {
        complain("nothing is parked: 'varnholt-cli park' takes the active containers out before a game update");
        return problem;
    }
    const UnparkPlan plan = plan_unpark(session.all, *parked);
    // Without --partial, any missing container refuses the whole unpark before anything changes.
    if (!plan.missing.empty()) {
        std::string gone;
        for (const ContainerRef& c : plan.missing)
            gone += (gone.empty() ? "" : ", ") + std::string(path_pair(c.pair).category) + "/" + c.name;
        if (!partial) {
            complain("parked containers are gone: " + gone + "; nothing was changed ('--partial' puts back the others)");
            return problem;
        }
        complain("left out, being gone: " + gone);
    }
    print_update(plan, updates_under(session.fs, session.all, plan));
    if (dry_run) {
        print_plan(session, plan.entries, false);
        return all_well;
    }
    const UnparkOutcome outcome = unpark(session.fs, session.host, session.all, plan, *routine.file, journaled(session));
    session.host.bar().finish();
    int status = job_status(session, outcome.job);
    if (outcome.write_error) {
        complain("cannot note that nothing is parked: " + *outcome.write_error);
        status = problem;
    }
    // Verification runs only once the parked state has been forgotten; otherwise the status stands
    // as it is.
    if (!outcome.forgotten) return status;
    ContainerIndex owners(session.all);
    for (const Verdict& v : verify_containers(session.fs, owners, plan.found, session.record.known_record())) {
        // A verdict with problems or a container with a refusal makes the whole command end with
        // problem.
        if (!v.problems.empty() || v.container->refusal) status = problem;
        print_verdict(v);
    }
    return status;
}

}  // namespace varnholt::cli
