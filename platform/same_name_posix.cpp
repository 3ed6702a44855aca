/*
 * Names on POSIX are one only when their bytes are equal.
 */
#include "platform/same_name.h"

namespace varnholt {

bool same_name(std::string_view a, std::string_view b) { return a == b; }

}  // namespace varnholt
