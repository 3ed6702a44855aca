#pragma once

namespace varnholt::cli {

// From now on, Ctrl-C (SIGINT) only raises a flag, which a job or a repair asks for between
// files. Commands that change nothing keep the default: Ctrl-C ends them at once.
void catch_interrupt();

bool interrupt_requested();

}  // namespace varnholt::cli
