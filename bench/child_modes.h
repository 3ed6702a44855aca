#pragma once

#include <string>
#include <vector>

// The benchmark program started again as a child that does one thing, so that strace and
// the peak memory see that thing alone:
//   --run-job link|unlink SOURCE DESTINATION CONTAINER   one job over SavedGames|CONTAINER
//   --run-scan SOURCE DESTINATION                         one scan of a source folder
//   --run-import SOURCE DESTINATION ARCHIVE               one import into SOURCE
//   --run-switch set|plain SOURCE DESTINATION OUT IN      the containers named OUT* out and
//       those named IN* in (OUT "-": none), as one set switch or as the two plain jobs, with
//       the activation record in DESTINATION's parent folder
// It prints "troubles=N peak_rss_kb=N" (the job also "job_ms=T start_rss_kb=N": its own time,
// and the peak before it; the scan also "rows=N active=N"; the import "files=N"; the switch
// "job_ms=T") and exits 0.
namespace varnholt::bench {

// Returns the exit status when argv asks for a child mode, -1 otherwise.
int run_child_mode(int argc, char** argv);

// The arguments that start this program in a child mode.
std::vector<std::string> job_child(const std::string& self, const std::string& mode, const std::string& source,
                                   const std::string& destination, const std::string& container);
std::vector<std::string> switch_child(const std::string& self, const std::string& how, const std::string& source,
                                      const std::string& destination, const std::string& out, const std::string& in);
std::vector<std::string> scan_child(const std::string& self, const std::string& source,
                                    const std::string& destination);
std::vector<std::string> import_child(const std::string& self, const std::string& source,
                                      const std::string& destination, const std::string& archive);

// A number the child printed: the N of "key=N", or -1.
long child_value(const std::string& output, const std::string& key);
double child_number(const std::string& output, const std::string& key);

}  // namespace varnholt::bench
