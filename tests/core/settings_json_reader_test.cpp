#include "settings/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/json_writer.h"

namespace varnholt {
namespace {

struct Case {
    std::string input;
    std::string expected;  // compact form of what was read
};

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReader, ReadsValidTexts) {
    const Case cases[] = {
        {" \t\r\n{ \"a\" : [ 1 , true , false , null ] } \r\n", R"({"a":[1,true,false,null]})"},
        {"{}", "{}"},
        {"[]", "[]"},
        {"3", "3"},
        {R"("x")", R"("x")"},
        // Numbers keep their token text, also beyond every machine type.
        {R"([0,-0,1.50,1E+2,2e-3,123456789012345678901234567890,1e400,-1e-400])",
         R"([0,-0,1.50,1E+2,2e-3,123456789012345678901234567890,1e400,-1e-400])"},
        // Escapes, upper- or lower-case hex; a surrogate pair becomes one character.
        {R"(["\"\\\/\b\f\n\r\t","\u00E4\u00e4","\ud83d\ude00","\u0000"])",
         R"(["\"\\/\b\f\n\r\t","\u00e4\u00e4","\ud83d\ude00","\u0000"])"},
        // A surrogate escape without its partner is kept, and written back as the same escape.
        {R"(["\ud800","\uDC00x","\ud800\u0041","\ud83d\ud83d\ude00","\ude00\ud83d","\udbff"])",
         R"(["\ud800","\udc00x","\ud800A","\ud83d\ud83d\ude00","\ude00\ud83d","\udbff"])"},
        // Raw UTF-8 in strings, up to four bytes.
        {"[\"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"]", R"(["\u00e4\u20ac\ud83d\ude00\udbff\udfff"])"},
        // The later of two equal keys wins and keeps the first one's place, at every level.
        {R"({"a":1,"b":2,"a":3,"c":{"x":1,"x":[2]}})", R"({"a":3,"b":2,"c":{"x":[2]}})"},
    };
    for (const Case& c : cases) {
        const auto value = parse_json(c.input);
        ASSERT_TRUE(value.has_value()) << c.input;
        EXPECT_EQ(json_compact(*value), c.expected) << c.input;
    }
}

TEST(JsonReader, StringsHoldUtf8) {
    const auto value = parse_json(R"(["D:\\Mods\\\u00e4", "\ud83d\ude00"])");
    ASSERT_TRUE(value.has_value());
    const auto& elements = *value->if_array();
    EXPECT_EQ(*elements[0].if_string(), "D:\\Mods\\\xC3\xA4");
    EXPECT_EQ(*elements[1].if_string(), "\xF0\x9F\x98\x80");
}

TEST(JsonReader, RejectsWhatIsNoJsonText) {
    const std::string rejected[] = {
        "", " ", "\xEF\xBB\xBF{}", "{", "}", "{}x", "{} {}", "{,}", R"({"a":1,})", "[1,]", "[1 2]",
        R"({"a" 1})", R"({"a":})", "{a:1}", "{'a':1}", "// note\n{}", "{1:2}",
        // numbers
        "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "NaN", "Infinity", "-Infinity", "[1e400x]",
        // literals
        "tru", "nul", "True", "falsey",
        // strings
        R"("abc)", "\"a\tb\"", "\"a\nb\"", R"("\x")", R"("\u12")", R"("\u12G4")", R"("\")",
        R"("\ud800\u12")", R"("\ud800\uZZZZ")",
        // invalid UTF-8: truncated, stray continuation, overlong, encoded surrogate, beyond U+10FFFF
        "\"\xC3\"", "\"\x80\"", "\"\xC0\xAF\"", "\"\xE0\x80\xAF\"", "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"", "\"\xF8\x88\x80\x80\x80\"", "\"\xE2\x82\"", "\xFF",
    };
    for (const std::string& input : rejected) EXPECT_FALSE(parse_json(input).has_value()) << input;
}

TEST(JsonReader, NestingIsBoundedByTheDepthLimit) {
    EXPECT_TRUE(parse_json(nested_arrays(MAX_JSON_DEPTH)).has_value());
    EXPECT_FALSE(parse_json(nested_arrays(MAX_JSON_DEPTH + 1)).has_value());

    std::string objects;
    for (int i = 0; i < MAX_JSON_DEPTH; ++i) objects += R"({"k":)";
    objects += "1" + std::string(MAX_JSON_DEPTH, '}');
    EXPECT_TRUE(parse_json(objects).has_value());
    EXPECT_FALSE(parse_json("[" + objects + "]").has_value());

    // Far too deep, closed or not: refused without exhausting the stack.
    EXPECT_FALSE(parse_json(nested_arrays(1'000'000)).has_value());
    EXPECT_FALSE(parse_json(std::string(1'000'000, '[')).has_value());
}

}  // namespace
}  // namespace varnholt
