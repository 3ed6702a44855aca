#pragma once

#include <string>
#include <string_view>

namespace varnholt::winpath {

// The form of a full path that the wide Windows API accepts beyond 260 characters:
// "C:\x" gives "\\?\C:\x", "\\server\share\x" gives "\\?\UNC\server\share\x". The API
// takes such a path literally, so doubled separators collapse here and a trailing one is
// dropped (a root keeps its own). `full` is what GetFullPathNameW gave, with "." and ".."
// already resolved. A path already in a device form ("\\?\...", "\\.\...") and anything
// that is no full path come back unchanged.
std::u16string long_form(std::u16string_view full);

}  // namespace varnholt::winpath
