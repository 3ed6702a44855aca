#pragma once

namespace varnholt::cli {

// From now on, Ctrl-C (SIGINT) only raises a flag: the job asks for it between files.
void catch_interrupt();

bool interrupt_requested();

}  // namespace varnholt::cli
