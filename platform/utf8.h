#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one UTF-8 codec: the settings' JSON text and the UTF-16 conversion for Windows names
// both build on it.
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

// Appends the UTF-8 form of a code point up to U+10FFFF. A surrogate (U+D800..U+DFFF) gets
// the three-byte form that well-formed UTF-8 leaves out: the form in which a string keeps a
// lone surrogate (as WTF-8 does), which decode refuses and surrogate_at recognises.
void append(std::string& out, char32_t code_point);

// The surrogate whose three-byte form starts at `pos` (inside `text`), or 0 when none does.
char32_t surrogate_at(std::string_view text, std::size_t pos);

// The text with each surrogate in its three-byte form replaced by U+FFFD.
std::string replace_surrogates(std::string_view text);

}  // namespace varnholt::utf8
