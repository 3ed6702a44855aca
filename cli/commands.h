#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mods/link_job.h"
#include "mods/repair.h"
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
