/*
 * Draws a text progress bar on standard error, and only when that is a terminal; each change
 * redraws the whole line from a carriage return.
 */
#include "progress_bar.h"

#include <string>

#ifdef _WIN32
#include <io.h>
#define VARNHOLT_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define VARNHOLT_ISATTY(fd) ::isatty(fd)
#endif

namespace varnholt::cli {

namespace {

constexpr int width = 30;
// Plain "\r" and blanks, which every console understands, rather than an erase sequence.
constexpr int line_length = width + 32;

}  // namespace

ProgressBar::ProgressBar() : terminal_(VARNHOLT_ISATTY(2) != 0) {}

void ProgressBar::set_maximum(int maximum) {
    // A maximum of zero or less becomes 1, so draw never divides by zero.
    maximum_ = maximum > 0 ? maximum : 1;
    draw();
}

void ProgressBar::set_value(int value) {
    value_ = value;
    draw();
}

void ProgressBar::hide() {
    if (!drawn_) return;
    std::fprintf(stderr, "\r%*s\r", line_length, "");
    std::fflush(stderr);
    drawn_ = false;
}

void ProgressBar::show() { draw(); }

void ProgressBar::finish() {
    hide();
    finished_ = true;
}

void ProgressBar::draw() {
    if (!terminal_ || finished_) return;
    const int value = value_ < maximum_ ? value_ : maximum_;
    // Example: value 5 of maximum 20 fills 5*30/20 = 7 of the 30 cells; the long long product
    // keeps large counts from overflowing.
    const int filled = static_cast<int>(static_cast<long long>(value) * width / maximum_);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), '.');
    std::fprintf(stderr, "\r[%s] %d/%d", bar.c_str(), value_, maximum_);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace varnholt::cli
