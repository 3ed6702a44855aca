#pragma once

#include <string>
#include <utility>
#include <vector>

namespace varnholt::test {

struct CliRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error, or with `terminal`: all the terminal showed
};

// Environment variables to set for the run, by name and value.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs varnholt-cli with these arguments in `folder`, in this process's environment with
// `changes`. Standard output and standard error are pipes; with `terminal`, standard error
// (and standard input) is a pseudo-terminal instead.
CliRun run_cli(const std::string& folder, const std::vector<std::string>& args, bool terminal = false,
               const Environment& changes = {});

}  // namespace varnholt::test
