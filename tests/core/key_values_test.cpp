/*
 * Tests parse_key_values, the reader for the quoted key/value text Steam writes. The first test
 * parses a library list and checks the lookups: find and text_of match keys whatever their case,
 * text_of gives nullopt for a block, and block keeps the children in order. The second feeds
 * inputs that must be refused and one made only of a comment that must be accepted. The third
 * probes the depth and size limits exactly at their bounds and one step past them.
 */
#include "mods/key_values.h"

#include <gtest/gtest.h>

namespace varnholt {
namespace {

// The input mixes CRLF and LF line ends, tabs and spaces, and a block written on one line. It also
// holds a comment with a quote and a brace that must not be parsed, and a value with backslash,
// quote, tab and newline escapes that must be decoded.
TEST(KeyValues, ReadsSteamsLibraryListWithEscapesCommentsAndAnyKeyCase) {
    const auto root = parse_key_values(
        "\"libraryfolders\"\r\n{\r\n\t\"0\"\r\n\t{\r\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\r\n"
        "\t\t\"apps\" { \"223750\" \"1\" }\r\n\t}\r\n"
        "\t// a comment, \"quoted\" { too\n\t\"label\" \"say \\\"hi\\\"\\tand\\nbye\"\r\n}\r\n");
    ASSERT_TRUE(root);
    const KeyValue* folders = root->find("LibraryFolders");
    ASSERT_NE(folders, nullptr);
    ASSERT_TRUE(folders->is_block);
    // Two children: the block keyed "0" and the "label" pair. The comment adds nothing.
    ASSERT_EQ(folders->block.size(), 2u);
    EXPECT_EQ(folders->block[0].text_of("path"), "C:\\Program Files (x86)\\Steam");
    EXPECT_EQ(folders->block[0].find("apps")->text_of("223750"), "1");
    EXPECT_EQ(folders->text_of("label"), "say \"hi\"\tand\nbye");
    // The key "0" exists but names a block, so text_of gives nullopt rather than an empty string.
    EXPECT_EQ(folders->text_of("0"), std::nullopt) << "a block has no text";
    EXPECT_EQ(folders->find("missing"), nullptr);
}

TEST(KeyValues, RefusesWhatSteamDoesNotWrite) {
    const char* const cases[] = {
        "\"a\"",                          // a key without its value
        "\"a\" {",                        // an open block
        "\"a\" \"b\" }",                  // a brace too many
        "\"a\" \"b",                      // an open quote
        "a \"b\"",                        // an unquoted word
        "\"a\" \"C:\\Steam\"",            // an escape Steam never writes
        "\"a\" \"b\" [$WIN32]",           // a condition
        "\xEF\xBB\xBF\"a\" \"b\"",        // a byte-order mark
    };
    for (const char* text : cases) EXPECT_FALSE(parse_key_values(text)) << text;
    // The length 9 is passed so that the embedded NUL stays part of the string instead of ending
    // it.
    EXPECT_FALSE(parse_key_values(std::string("\"a\" \"b\0c\"", 9))) << "a NUL";
    // Whitespace and a comment alone still make a valid, empty document.
    EXPECT_TRUE(parse_key_values(" \r\n// nothing but a comment"));
}

TEST(KeyValues, BoundsDepthAndSize) {
    // Builds depth nested blocks and then closes them all. Depth 2 gives "k" { "k" { }}.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "\"k\" { ";
        return text + std::string(static_cast<std::size_t>(depth), '}');
    };
    // Exactly KEY_VALUES_MAX_DEPTH levels are accepted, and one more is refused.
    EXPECT_TRUE(parse_key_values(nested(KEY_VALUES_MAX_DEPTH)));
    EXPECT_FALSE(parse_key_values(nested(KEY_VALUES_MAX_DEPTH + 1)));
    // Far past the bound, within the size: refused without reading deeper.
    EXPECT_FALSE(parse_key_values(nested(100000).substr(0, KEY_VALUES_MAX_BYTES)));

    std::string big = "\"k\" \"";
    // Pads the value so that the whole text is exactly KEY_VALUES_MAX_BYTES long: 5 opening bytes,
    // then MAX minus 6 'x' bytes, then the closing quote.
    big += std::string(KEY_VALUES_MAX_BYTES - big.size() - 1, 'x') + "\"";
    EXPECT_TRUE(parse_key_values(big));
    // One byte over the limit is refused, even though that byte is only trailing whitespace.
    EXPECT_FALSE(parse_key_values(big + " "));
}

}  // namespace
}  // namespace varnholt
