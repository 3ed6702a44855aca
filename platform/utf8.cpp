/*
 * Decodes and encodes single UTF-8 sequences. decode reads the lead byte for the length and
 * narrows the allowed range of the second byte, so that overlong forms, surrogates and code points
 * past U+10FFFF are refused. append writes any code point up to U+10FFFF, surrogates included.
 * surrogate_at recognises those three-byte surrogate forms, and replace_surrogates turns each into
 * U+FFFD.
 */
#include "platform/utf8.h"

namespace varnholt::utf8 {

Decoded decode(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) -> unsigned {
        // A byte past the end reads as 0. No range or continuation check accepts 0, so a truncated
        // sequence is refused rather than read out of bounds.
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0u;
    };
    const auto continuation = [](unsigned b) { return b >= 0x80 && b <= 0xBF; };
    const unsigned b0 = byte(0);
    if (b0 < 0x80) return {b0, 1};
    // The allowed range of the second byte depends on the first: this excludes overlong
    // forms, the surrogates U+D800..U+DFFF and everything beyond U+10FFFF.
    unsigned length = 0, low = 0x80, high = 0xBF;
    char32_t code_point = 0;
    // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code_point = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code_point = b0 & 0x0F;
        // After E0 a second byte below A0 would encode below U+0800. After ED one above 9F would
        // encode U+D800..U+DFFF.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code_point = b0 & 0x07;
        // After F0 a second byte below 90 would encode below U+10000. After F4 one above 8F would
        // pass U+10FFFF: F4 90 80 80 would be U+110000.
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        // Continuation bytes 80..BF, and C0, C1 and F5..FF, cannot start a sequence.
        return {0, 0};
    }
    const unsigned b1 = byte(1);
    if (b1 < low || b1 > high) return {0, 0};
    // For example C3 A9: (0x03 << 6) | 0x29 gives U+00E9.
    code_point = (code_point << 6) | (b1 & 0x3F);
    for (unsigned i = 2; i < length; ++i) {
        const unsigned b = byte(i);
        if (!continuation(b)) return {0, 0};
        code_point = (code_point << 6) | (b & 0x3F);
    }
    return {code_point, length};
}

void append(std::string& out, char32_t code_point) {
    const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
}

char32_t surrogate_at(std::string_view text, std::size_t pos) {
    // Subtracting first keeps pos + 3 from overflowing; it needs pos to be no greater than
    // text.size().
    if (text.size() - pos < 3 || static_cast<unsigned char>(text[pos]) != 0xED) return 0;
    const auto b1 = static_cast<unsigned char>(text[pos + 1]);
    const auto b2 = static_cast<unsigned char>(text[pos + 2]);
    if (b1 < 0xA0 || b1 > 0xBF || b2 < 0x80 || b2 > 0xBF) return 0;
    // b1 in A0..BF puts 0x800..0xFC0 into the value, so the result lies in D800..DFFF: ED A0 80
    // gives D800. It is never 0, which is why 0 can mean none.
    return 0xD000 | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
}

std::string replace_surrogates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // Any other byte is copied alone. The lead byte ED cannot occur as a continuation byte, so
        // no match starts inside a well-formed sequence.
        if (surrogate_at(text, pos) != 0) {
            append(out, 0xFFFD);
            pos += 3;
        } else {
            out.push_back(text[pos++]);
        }
    }
    return out;
}

}  // namespace varnholt::utf8
