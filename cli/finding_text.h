#pragma once

#include <string>

#include "mods/verify.h"

namespace varnholt::cli {

// A problem in words: "replaced, backup beside it", "overridden by SavedGames/B", ...
std::string finding_text(const Finding& f);

}  // namespace varnholt::cli
