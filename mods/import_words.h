#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mods/import_plan.h"
#include "mods/job_message.h"

namespace varnholt {

// The log's words for an import, the same in the window and on the command line.

// "1,2 MB": a size in bytes, kB, MB or GB (powers of 1000) with one decimal.
std::string size_words(std::uint64_t bytes);

// "A-4E-C" or "." for the archive's top: a root as --root takes it.
std::string root_words(const std::vector<std::string>& root);

// "Archiv importieren: NAME.zip"
std::string import_start_words(const ImportPlan& plan);

// "Wurzel im Archiv: A-4E-C, Paar: SavedGames, Container: A-4E-C"
std::string reading_words(const ImportPlan& plan);

// "Außerhalb der Wurzel, nicht importiert: README.txt": the entries the import leaves out, the
// first three by name; empty when it leaves none.
std::string left_out_words(const ImportPlan& plan);

// One line per refusal, saying what is wrong and, where the user can choose, how.
JobMessage refusal_line(const ImportRefusal& refusal);

}  // namespace varnholt
