#include "settings/json_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/json_reader.h"

namespace varnholt {
namespace {

// Pairs an input with the exact text the writer must append for it: raw bytes in the string test,
// JSON source in the layout tests.
struct Case {
    std::string input;
    std::string expected;
};

TEST(JsonWriter, StringsComeOutAsAscii) {
    const Case cases[] = {
        {"", R"("")"},
        {"D:\\Mods/x y~", R"("D:\\Mods/x y~")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"\xC3\xA4", R"("\u00e4")"},                      // ä
        {"\xE2\x82\xAC\xEF\xBF\xBF", R"("\u20ac\uffff")"},  // € and the last character of the BMP
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},          // 😀 as a surrogate pair
        {"\xF4\x8F\xBF\xBF", R"("\udbff\udfff")"},          // U+10FFFF
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1F\x7F", 4), R"("\u0000\u0001\u001f\u007f")"},
        // Bytes that are no UTF-8 (stray, truncated) become U+FFFD each; the three-byte form of
        // a surrogate is a lone surrogate kept from a file, and goes back as its escape.
        {"a\xFF" "b\xC3", R"("a\ufffdb\ufffd")"},
        {"\xED\xA0\x80 \xED\xBF\xBF", R"("\ud800 \udfff")"},
        {"\xED\xA0", R"("\ufffd\ufffd")"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_json_string(out, c.input);
        // Streaming the input names the failing case; out starts empty each time, so the whole
        // appended text is compared.
        EXPECT_EQ(out, c.expected) << c.input;
    }
}

TEST(JsonWriter, IndentedLayout) {
    const Case cases[] = {
        {"[]", "[]"},
        {"{}", "{}"},
        {"null", "null"},
        {"1.50", "1.50"},
        {"[1]", "[\r\n    1\r\n]"},
        {R"({"a":[],"b":{}})", "{\r\n    \"a\": [],\r\n    \"b\": {}\r\n}"},
        {R"([[1,{"k":"v"}],{"e":[true]}])",
         "[\r\n"
         "    [\r\n"
         "        1,\r\n"
         "        {\r\n"
         "            \"k\": \"v\"\r\n"
         "        }\r\n"
         "    ],\r\n"
         "    {\r\n"
         "        \"e\": [\r\n"
         "            true\r\n"
         "        ]\r\n"
         "    }\r\n"
         "]"},
    };
    for (const Case& c : cases) {
        const auto value = parse_json(c.input);
        // An unreadable input ends the test here, so the dereference below never meets an empty
        // value.
        ASSERT_TRUE(value.has_value()) << c.input;
        std::string out;
        append_json_indented(out, *value, 0);
        EXPECT_EQ(out, c.expected) << c.input;
    }
}

TEST(JsonWriter, IndentedFromALevel) {
    std::string out = "x";
    append_json_indented(out, *parse_json("[1]"), 2);
    // The level only shifts the indentation: inner lines get four spaces per level plus one,
    // closing brackets four per level. With 2, the 1 gets 12 spaces and ] gets 8, and the opening
    // bracket follows the x directly.
    EXPECT_EQ(out, "x[\r\n            1\r\n        ]");
}

TEST(JsonWriter, DeepestReadableValueIsWrittenAndReadBack) {
    // MAX_JSON_DEPTH nested empty arrays, the deepest value the reader still accepts, so the
    // writer recurses as far as any readable value can.
    const std::string deep = std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']');
    const auto value = parse_json(deep);
    ASSERT_TRUE(value.has_value());
    std::string out;
    append_json_indented(out, *value, 0);
    // The indented form adds only whitespace, so reading it back must give an equal value.
    EXPECT_EQ(parse_json(out), value);
    EXPECT_EQ(json_compact(*value), deep);
}

}  // namespace
}  // namespace varnholt
