#pragma once

namespace varnholt::cli {

// Stop requests: SIGINT, SIGTERM and SIGHUP, and on Windows Ctrl-C, Ctrl-Break and the
// closing of the console (or the user's logoff, the system's shutdown).
//
// Called first thing in main: from then on a stop request only raises a flag, which a job or
// a repair asks for between files, so that no file is left halfway through its steps. A
// request that came before, while the signals were blocked, counts from this instant.
void catch_interrupts();

// For a command that changes nothing: from now on a stop request ends the process at once, as
// the signal's own default does; one that came already ends it now.
void end_at_once_on_interrupt();

bool interrupt_requested();

// The exit status for the first stop request, as shells report a program that its signal
// ended: 130 for SIGINT, Ctrl-C and Ctrl-Break, 143 for SIGTERM and a shutdown, 129 for
// SIGHUP, a closed console and a logoff.
int interrupt_status();

// Tells a close of the console, which Windows answers by ending the process once the handler
// returns, that the command is done: the handler waits for this, a few seconds at most. Does
// nothing elsewhere.
void interrupts_done();

}  // namespace varnholt::cli
