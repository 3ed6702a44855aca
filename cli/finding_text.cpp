/*
 * Words a verify finding as the state's name, then, for an overridden target, the container whose
 * link overrides it (or a link not of ours), and then any note about the backup.
 */
#include "finding_text.h"

namespace varnholt::cli {

std::string finding_text(const Finding& f) {
    std::string text = state_name(f.state);
    if (f.state == TargetState::overridden) {
        const Container* owner = overriding_owner(f);
        text += owner ? " by " + owner->reference() : std::string(" by a link not of ours");
    }
    switch (backup_note(f)) {
        case BackupNote::none: break;
        case BackupNote::beside: text += ", backup beside it"; break;
        case BackupNote::file_in_front: text += ", a file in front of it"; break;
        case BackupNote::nothing_in_front: text += ", nothing in front of it"; break;
    }
    return text;
}

}  // namespace varnholt::cli
