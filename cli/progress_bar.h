#pragma once

#include <cstdio>

namespace varnholt::cli {

// The job's progress as a bar on standard error, drawn only when that is a terminal. It takes
// itself away while a log line is written to standard output, which may be the same terminal.
class ProgressBar {
public:
    ProgressBar();
    void set_maximum(int maximum);
    void set_value(int value);
    // Runs around every other output: takes the bar away, and draws it again afterwards.
    void hide();
    void show();
    // Takes the bar away for good.
    void finish();

private:
    void draw();

    bool terminal_;
    bool drawn_ = false;
    bool finished_ = false;
    int maximum_ = 1;
    int value_ = 0;
};

}  // namespace varnholt::cli
