#pragma once

#include <string>
#include <vector>

#include "mods/container_list.h"
#include "mods/link_job.h"
#include "platform/file_system.h"

namespace varnholt {

// What a job would do at one file or folder.
enum class PlanAction {
    link,                // nothing there: the link is made
    backup_and_link,     // the game's file becomes NAME.orig, then the link is made
    replace_link,        // a link is there (working or broken): it is replaced
    skip_backup_exists,  // a file and its backup are both there: nothing is touched
    unlink,              // the link is deleted
    unlink_and_restore,  // the link is deleted and NAME.orig becomes NAME again
    leave,               // no link there: nothing to do
    create_folder,       // the game folder is made
    remove_folder,       // the game folder ends up empty and is removed
};

inline constexpr PlanAction PLAN_ACTIONS[] = {
    PlanAction::link,   PlanAction::backup_and_link,    PlanAction::replace_link,
    PlanAction::skip_backup_exists, PlanAction::unlink, PlanAction::unlink_and_restore,
    PlanAction::leave,  PlanAction::create_folder,      PlanAction::remove_folder,
};

// "link", "backup-and-link", ...
const char* action_name(PlanAction action);

struct PlanStep {
    const Container* container;
    std::string path;  // relative to the container, "/" between components; "." for itself
    PlanAction action;
    const Container* owner = nullptr;  // replace_link: the container the link belongs to, when ours
    bool operator==(const PlanStep&) const = default;
};

// What the job over `selected` (in this order) would do, step by step in the job's order,
// changing nothing: every file and folder as the job would meet it, the effect of the steps
// before it included (a file that an earlier container of the same job links is a link then).
// Failures the job would meet are not foreseen. Refused containers have no steps.
std::vector<PlanStep> plan_job(FileSystem& fs, const ContainerList& all, const std::vector<const Container*>& selected,
                               JobMode mode);

}  // namespace varnholt
