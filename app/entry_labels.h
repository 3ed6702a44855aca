#pragma once

#include <string_view>

namespace varnholt {

// The label of a path key's entry row ("📂 Quelle (Saved Games Mods):", ...), UTF-8; empty
// for a key that is none of PATH_KEYS.
const char* entry_label(std::string_view key);

}  // namespace varnholt
