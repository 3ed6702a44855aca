#include "finding_text.h"

namespace varnholt::cli {

std::string finding_text(const Finding& f) {
    std::string text = state_name(f.state);
    if (f.state == TargetState::overridden)
        text += f.owner ? " by " + f.owner->reference() : std::string(" by a link not of ours");
    if (f.state == TargetState::orphaned_backup)
        text += f.occupied ? ", a file in front of it" : ", nothing in front of it";
    else if (f.backup)
        text += ", backup beside it";
    return text;
}

}  // namespace varnholt::cli
