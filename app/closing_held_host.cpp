/*
 * Holds back a job's closing line until close(), so that later lines of the same job come before
 * it.
 */
#include "closing_held_host.h"

namespace varnholt {

void ClosingHeldHost::log(const std::string& message, LogLevel level) {
    if (message == "Vorgang abgeschlossen.") {
        closing_.emplace(message, level);
        return;
    }
    host_.log(message, level);
}

void ClosingHeldHost::close() {
    if (closing_) host_.log(closing_->first, closing_->second);
    // Cleared after logging, so a second close() logs nothing.
    closing_.reset();
}

}  // namespace varnholt
