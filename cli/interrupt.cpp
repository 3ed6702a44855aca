#include "interrupt.h"

#include <csignal>

namespace varnholt::cli {

namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void on_interrupt(int) { requested = 1; }

}  // namespace

void catch_interrupt() { std::signal(SIGINT, on_interrupt); }

bool interrupt_requested() { return requested != 0; }

}  // namespace varnholt::cli
