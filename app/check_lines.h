#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mods/job_message.h"
#include "mods/job_plan.h"
#include "mods/repair.h"
#include "mods/verify.h"

namespace varnholt {

// At most this many problem lines per container; the rest are counted in one line.
inline constexpr int shown_problems = 20;

// "{n} von {N} Dateien verlinkt", the counts of a verdict.
std::string linked_count(const Verdict& verdict);

// What is wrong at one finding, in the log's words: "Link fehlt", ...
std::string finding_words(const Finding& finding);

// The log lines of a check of one container: its counts, then its problems.
JobMessages verify_lines(const Verdict& verdict);

// The tool tip of a row: the counts and, when there are problems, how many of each kind.
std::string summary_text(const Verdict& verdict);

// The log lines of a preview: the files whose game file would be moved aside or whose link
// belongs to another container, then the counts.
JobMessages preview_lines(const std::vector<PlanStep>& steps);

// The log line of one repair step, before it is carried out.
JobMessage repair_line(const RepairStep& step);

// The warning, for a check and the row's tool tip, that a container is probably one folder too
// deep (see container_shape.h); nothing for one of the right shape.
std::optional<JobMessage> shape_line(FileSystem& fs, const Container& container);

}  // namespace varnholt
