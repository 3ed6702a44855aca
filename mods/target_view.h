#pragma once

#include "mods/container_index.h"
#include "mods/job_targets.h"
#include "platform/file_system.h"

namespace varnholt {

// What stands at a file's target in the game folder.
enum class TargetKind {
    nothing,  // nothing at all
    entry,    // an ordinary file, or a folder
    link,     // a symbolic link, working or broken
};

// Whose a link at a target is, by where its text leads.
enum class LinkOwner {
    none,             // no link there
    own_file,         // this container's own file: the link the job makes
    own_container,    // another path inside this container
    other_container,  // inside another of our containers
    not_ours,         // anywhere else, or a link whose text cannot be read
};

// What a step is decided from: the target and its backup beside it, as they are now.
struct TargetView {
    TargetKind at = TargetKind::nothing;
    LinkOwner link = LinkOwner::none;
    const Container* owner = nullptr;  // own_container: this container; other_container: that one
    bool backup_exists = false;        // something exists at NAME.orig, following links
    bool backup_present = false;       // anything is at NAME.orig, a broken link too
    bool backup_is_ours = false;       // NAME.orig is a link into one of our containers: no backup
    // Unlinking: the container that was active below this one and carries the same file, and
    // the link text that gives the target back to it. Told by the job, not looked at here.
    const Container* below = nullptr;
    std::string below_source;
    bool operator==(const TargetView&) const = default;
};

// Looks at the target of `file` of `self` in `folder` (which holds the target and its
// backup, named by `file.name` and backup_name(file)). Never throws: a link that cannot be
// read counts as not ours. Changes nothing.
TargetView look_at_target(FolderSteps& folder, const FileTarget& file, const Container& self, ContainerIndex& owners);

// Whose the link with this text at `file`'s target is.
LinkOwner owner_of_link(const FileTarget& file, const std::string& link_text, const Container& self,
                        ContainerIndex& owners, const Container** owner);

}  // namespace varnholt
