#include <windows.h>

#include "platform/same_name.h"
#include "platform/utf16.h"

namespace varnholt {

bool same_name(std::string_view a, std::string_view b) {
    if (a == b) return true;
    const auto wide_a = utf16::from_utf8(a);
    const auto wide_b = utf16::from_utf8(b);
    if (!wide_a || !wide_b) return false;
    // The ordinal comparison with the system's upper-case table: what NTFS does with names,
    // independent of the user's language.
    const auto* pa = reinterpret_cast<const wchar_t*>(wide_a->data());
    const auto* pb = reinterpret_cast<const wchar_t*>(wide_b->data());
    return CompareStringOrdinal(pa, static_cast<int>(wide_a->size()), pb, static_cast<int>(wide_b->size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace varnholt
