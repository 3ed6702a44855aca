#pragma once

namespace varnholt::cli {

// What the program's exit status tells a script.
enum ExitStatus : int {
    all_well = 0,
    problem = 1,      // a job logged an error line, verify found a problem, repair left something,
                      // another job works in the game folder
    usage = 2,        // unknown command or container, unreadable settings
    // A job or a repair stopped by a request, as shells report a program that its signal ended:
    hung_up = 129,      // SIGHUP; on Windows the console closed, or the user logged off
    interrupted = 130,  // SIGINT, Ctrl-C; on Windows Ctrl-Break too
    terminated = 143,   // SIGTERM; on Windows the system's shutdown
};

}  // namespace varnholt::cli
