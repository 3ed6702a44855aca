#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "session.h"

namespace varnholt::cli {

struct ImportOptions {
    std::string archive;
    std::string name;
    std::string pair;
    std::string root;
    bool dry_run = false;
    bool activate = false;
};

// The "import" command and its options on `app`.
CLI::App* add_import_command(CLI::App& app, ImportOptions& options);

// Makes a new container from the archive (or, with --dry-run, shows what that would write);
// returns the exit status (see exit_status.h).
int import_command(Session& session, const CLI::App& command, const ImportOptions& options);

}  // namespace varnholt::cli
