/*
 * owner_of_link sorts a link's text into an owner with three tests, cheapest first: exact
 * spelling, resolved destination, then container lookup. look_at_target uses it for the target and
 * for NAME.orig to fill a TargetView. It turns unreadable links into not_ours rather than letting
 * FsError escape.
 */
#include "mods/target_view.h"

#include "platform/win_path.h"

namespace varnholt {

LinkOwner owner_of_link(const FileTarget& file, const std::string& link_text, const Container& self,
                        ContainerIndex& owners, const Container** owner) {
    *owner = nullptr;
    // The job writes the source path as the text (in the system's separators): mostly it is
    // exactly that.
    if (winpath::same_spelling(link_text, file.source)) {
        *owner = &self;
        return LinkOwner::own_file;
    }
    // Covers texts spelled differently from the source, such as a relative text: it is resolved
    // against the target and compared in normalised form.
    const std::string destination = link_destination(file.target, link_text);
    if (destination == winpath::normalise(file.source)) {
        *owner = &self;
        return LinkOwner::own_file;
    }
    // Leads inside this container but not to this file.
    if (lies_inside(destination, self.normalised)) {
        *owner = &self;
        return LinkOwner::own_container;
    }
    *owner = owners.owner_of(destination);
    return *owner ? LinkOwner::other_container : LinkOwner::not_ours;
}

TargetView look_at_target(FolderSteps& folder, const FileTarget& file, const Container& self, ContainerIndex& owners) {
    TargetView view;
    const std::string backup = backup_name(file);
    if (folder.is_symlink(file.name)) {
        view.at = TargetKind::link;
        try {
            view.link = owner_of_link(file, folder.read_link(file.name), self, owners, &view.owner);
        } catch (const FsError&) {
            // The owner stays null, as owner_of_link had set it before throwing or was never
            // called.
            view.link = LinkOwner::not_ours;
        }
    } else if (folder.present(file.name)) {
        view.at = TargetKind::entry;
    }
    view.backup_present = folder.present(backup);
    // A broken link at NAME.orig is present but does not exist.
    view.backup_exists = view.backup_present && folder.exists(backup);
    if (view.backup_present && folder.is_symlink(backup)) {
        try {
            const Container* owner = nullptr;
            // Named as the backup and resolved against the backup's own path. Any owner but
            // not_ours, this file included, marks the backup as ours.
            const FileTarget as_backup{backup, file.source, file.backup, file.backup};
            view.backup_is_ours = owner_of_link(as_backup, folder.read_link(backup), self, owners, &owner) !=
                                  LinkOwner::not_ours;
        } catch (const FsError&) {
            // unreadable: taken for the user's own
        }
    }
    return view;
}

}  // namespace varnholt
