#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mods/link_job.h"
#include "mods/repair.h"
#include "mods/set_file.h"
#include "mods/verify.h"
#include "mods/job_lock.h"
#include "session.h"

namespace varnholt::cli {

enum class ListForm { table, json, names };

// Each returns the exit status (see exit_status.h).
int list_command(Session& session, ListForm form);
int job_command(Session& session, JobMode mode, const std::vector<std::string>& references, bool all, bool dry_run,
                bool json);
int verify_command(Session& session, const std::vector<std::string>& references, bool json);
int repair_command(Session& session, const std::vector<std::string>& references, const RepairOptions& options,
                   bool dry_run);
int conflicts_command(Session& session, bool json);

// One of the `set` commands, with what its command line gave.
struct SetRequest {
    enum class Verb { save, list, show, remove, rename, apply, export_file, import_file };
    Verb verb = Verb::list;
    std::string name;
    std::string new_name;  // rename
    std::string file;      // export, import
    std::string as;        // import: the name to save it under instead of the file's
    std::vector<std::string> containers;  // save; the active ones when none
    bool json = false;
    bool names = false;  // list: the names alone
    bool dry_run = false;
    bool partial = false;  // apply: leave out the containers that are gone
};
int set_command(Session& session, const SetRequest& request);
// Before a game update: every active container out, remembered as parked.
int park_command(Session& session, bool dry_run);
// After it: the parked containers back in their order, what the update changed, and their check.
int unpark_command(Session& session, bool dry_run, bool partial);

// The steps a job over `entries` would take, as --dry-run prints them: per container and with
// the counts, or with `json` as an array.
void print_plan(Session& session, const std::vector<JobEntry>& entries, bool json);
// Runs the job over `entries`, noting it in the record, with its log lines and progress bar.
JobOutcome run_entries(Session& session, const std::vector<JobEntry>& entries);
// The exit status of a job that ran.
int job_status(Session& session, const JobOutcome& outcome);

// A container's verify lines: its counts, its refusal, `warning` (when not empty), each problem,
// the containers activated later over its files, the files changed since linked.
void print_verdict(const Verdict& verdict, const std::string& warning = {});

// The containers the references name, or all of them for none; on a bad reference the one
// line that says so is written to standard error and `ok` is false.
std::vector<const Container*> chosen_or_all(const Session& session, const std::vector<std::string>& references,
                                            bool& ok);

// Writes "varnholt-cli: " and the message to standard error.
void complain(const std::string& message);

// The name another job is told when this one holds a game folder it wants.
inline constexpr const char* PROGRAM_NAME = "varnholt-cli";

// Takes the game folders of the chosen containers for the whole command, before it plans or
// changes anything; when another job holds one, writes the line that says who to standard
// error and answers nothing (the command then exits with status 1).
std::optional<JobLock> lock_game_folders(Session& session, const std::vector<const Container*>& chosen);

}  // namespace varnholt::cli
