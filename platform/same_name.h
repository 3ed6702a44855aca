#pragma once

#include <string_view>

namespace varnholt {

// True when two names (or drive and share parts) are one for the platform's file system: on
// Windows regardless of case, as the file system itself compares them; on POSIX byte for byte.
bool same_name(std::string_view a, std::string_view b);

}  // namespace varnholt
