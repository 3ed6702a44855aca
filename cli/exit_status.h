#pragma once

namespace varnholt::cli {

// What the program's exit status tells a script.
enum ExitStatus : int {
    all_well = 0,
    problem = 1,      // a job logged an error line, verify found a problem, repair left something
    usage = 2,        // unknown command or container, unreadable settings
    interrupted = 130,  // Ctrl-C, as shells report a program that SIGINT ended
};

}  // namespace varnholt::cli
