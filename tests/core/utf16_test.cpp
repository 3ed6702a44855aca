#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace varnholt::utf16 {
namespace {

TEST(Utf16, RoundTripsEveryPlaneExactly) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"Mods\\x.lua", u"Mods\\x.lua"},
        {"\xC3\xA4", u"\u00E4"},                                 // ä: two bytes
        {"\xE2\x82\xAC", u"\u20AC"},                             // €: three bytes
        {"\xEF\xBF\xBF", u"\uFFFF"},                             // last of the BMP
        {"\xF0\x9F\x9A\x80", u"\U0001F680"},                     // 🚀: a surrogate pair
        {"\xF0\x90\x80\x80", u"\U00010000"},                     // first beyond the BMP
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                     // last code point
        {"C:\\M\xC3\xA4" "ds\\\xF0\x9F\x9A\x80 x", u"C:\\M\u00E4ds\\\U0001F680 x"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(from_utf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(to_utf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16, RejectsMalformedUtf8) {
    const char* cases[] = {
        "\x80",              // stray continuation byte
        "a\xC3",             // cut short at the end
        "\xC3(",             // continuation missing
        "\xC0\x80",          // overlong NUL
        "\xE0\x80\xAF",      // overlong "/"
        "\xF0\x8F\xBF\xBF",  // overlong U+FFFF
        "\xED\xA0\x80",      // encoded high surrogate
        "\xED\xBF\xBF",      // encoded low surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
    };
    for (const char* c : cases) EXPECT_FALSE(from_utf8(c).has_value()) << testing::PrintToString(c);
}

TEST(Utf16, RejectsUnpairedSurrogatesOrShowsThemAsReplacementCharacters) {
    struct Case {
        std::u16string utf16;
        std::string shown;
    };
    const Case cases[] = {
        {{char16_t(0xD83D)}, "\xEF\xBF\xBD"},                                // high at the end
        {{char16_t(0xD83D), u'x'}, "\xEF\xBF\xBDx"},                         // high before no low
        {{char16_t(0xDE80)}, "\xEF\xBF\xBD"},                                // low alone
        {{char16_t(0xDE80), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // pair in the wrong order
        {{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE80)}, "\xEF\xBF\xBD\xF0\x9F\x9A\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(to_utf8(c.utf16).has_value()) << c.shown;
        EXPECT_EQ(to_utf8_replacing(c.utf16), c.shown);
    }
    EXPECT_EQ(to_utf8_replacing(u"M\u00E4ds \U0001F680"), "M\xC3\xA4" "ds \xF0\x9F\x9A\x80");
}

}  // namespace
}  // namespace varnholt::utf16
