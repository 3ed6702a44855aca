#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnholt::utf8 {

// One well-formed UTF-8 sequence: its code point and its length in bytes. A length of 0
// means the bytes at that place are no well-formed sequence (a stray or missing
// continuation byte, an overlong form, an encoded surrogate, or beyond U+10FFFF).
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// Decodes the sequence that starts at `pos` (which must be inside `text`).
Decoded decode(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of a code point that is no surrogate and at most U+10FFFF.
void append(std::string& out, char32_t code_point);

}  // namespace varnholt::utf8
