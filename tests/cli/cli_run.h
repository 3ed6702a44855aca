#pragma once

#include <string>
#include <vector>

namespace varnholt::test {

struct CliRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error, or with `terminal`: all the terminal showed
};

// Runs varnholt-cli with these arguments in `folder`. Standard output and standard error are
// pipes; with `terminal`, standard error (and standard input) is a pseudo-terminal instead.
CliRun run_cli(const std::string& folder, const std::vector<std::string>& args, bool terminal = false);

}  // namespace varnholt::test
