/*
 * Converts between UTF-8 and UTF-16. from_utf8 walks the text with the utf8 decoder and splits
 * code points above U+FFFF into surrogate pairs. Both UTF-16 to UTF-8 entry points share one loop:
 * it joins the pairs, then either refuses a lone surrogate or turns it into U+FFFD, and encodes
 * each code point through utf8::append.
 */
#include "platform/utf16.h"

#include "platform/utf8.h"

namespace varnholt::utf16 {

namespace {

// Converts; a lone surrogate ends the conversion with false, or becomes U+FFFD with `replace`.
bool convert_to_utf8(std::u16string_view text, bool replace, std::string& out) {
    // One byte per unit is a lower bound; non-ASCII units take more and the string grows.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0xD800 || unit > 0xDFFF) {
            utf8::append(out, unit);
            continue;
        }
        // At the end of the text the next unit reads as 0, which fails the low-surrogate test
        // below.
        const char16_t low = i + 1 < text.size() ? text[i + 1] : u'\0';
        // Catches a low surrogate standing first, and a high surrogate without a low one after it.
        if (unit > 0xDBFF || low < 0xDC00 || low > 0xDFFF) {
            if (!replace) return false;
            utf8::append(out, 0xFFFD);
            continue;
        }
        // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; the ++i then skips
        // the low half.
        utf8::append(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
        ++i;
    }
    return true;
}

}  // namespace

std::optional<std::u16string> from_utf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded decoded = utf8::decode(text, i);
        // One malformed sequence anywhere abandons the whole conversion.
        if (decoded.length == 0) return std::nullopt;
        if (decoded.code_point < 0x10000) {
            out += static_cast<char16_t>(decoded.code_point);
        } else {
            const char32_t above = decoded.code_point - 0x10000;
            // For example U+1F600: `above` is 0xF600, its top ten bits 0x3D give D83D, and its low
            // ten bits 0x200 give DE00.
            out += static_cast<char16_t>(0xD800 + (above >> 10));
            out += static_cast<char16_t>(0xDC00 + (above & 0x3FFU));
        }
        i += decoded.length;
    }
    return out;
}

std::optional<std::string> to_utf8(std::u16string_view text) {
    std::string out;
    if (!convert_to_utf8(text, false, out)) return std::nullopt;
    return out;
}

std::string to_utf8_replacing(std::u16string_view text) {
    std::string out;
    // The result is ignored: with replacement on, the loop only ever returns true.
    convert_to_utf8(text, true, out);
    return out;
}

}  // namespace varnholt::utf16
