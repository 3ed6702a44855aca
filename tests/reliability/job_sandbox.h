#pragma once

#include <string>
#include <vector>

#include "fixture_tree.h"
#include "mods/link_job.h"
#include "recording_job_host.h"
#include "temp_dir.h"

namespace varnholt::test {

// A temporary folder for jobs, with a host whose "SavedGames" pair is "src" and "game" in it
// unless a test points it elsewhere.
struct JobSandbox {
    TempDir dir;
    RecordingJobHost host;

    JobSandbox() { host.pairs["SavedGames"] = {dir.str("src"), dir.str("game")}; }

    // Runs one job over the "SavedGames" container of this name and returns its log lines.
    std::vector<std::string> run(FileSystem& fs, JobMode mode, const std::string& container = "Mod") {
        host.calls.clear();
        run_job(fs, host, requests_of({{PairId::saved_games, container}}, mode));
        return host.log_lines();
    }
    std::vector<std::string> run(JobMode mode, const std::string& container = "Mod") {
        return run(native_file_system(), mode, container);
    }

    // The tree below `folder`, with the sandbox's own path in link texts written as "@".
    Tree tree(const std::string& folder = "game") const {
        Tree entries = read_tree(dir.path() / folder);
        for (std::string& entry : entries)
            if (const auto at = entry.find(dir.str()); at != std::string::npos) entry.replace(at, dir.str().size(), "@");
        return entries;
    }
};

}  // namespace varnholt::test
