#pragma once

#include <optional>
#include <string>
#include <string_view>

// Exact conversion between UTF-8 and UTF-16, code points beyond U+FFFF included (as
// surrogate pairs). Windows file names are UTF-16; Varnholt's paths are UTF-8.
namespace varnholt::utf16 {

// Nothing for text that is no well-formed UTF-8: stray or missing continuation bytes,
// overlong forms, encoded surrogates, or code points beyond U+10FFFF.
std::optional<std::u16string> from_utf8(std::string_view text);

// Nothing for text with a surrogate that is not part of a pair.
std::optional<std::string> to_utf8(std::u16string_view text);

// As to_utf8, but each surrogate that is not part of a pair becomes U+FFFD: for showing a
// name that no UTF-8 text can give exactly.
std::string to_utf8_replacing(std::u16string_view text);

}  // namespace varnholt::utf16
