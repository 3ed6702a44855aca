/*
 * Tests SettingsMap as an ordered list of JsonMember key and value pairs. set and set_text replace
 * a key's value where it stands or append a new key at the end, text shows any value as plain
 * text, and equality compares keys, their order and their values.
 */
#include "settings/settings_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/json_reader.h"

namespace varnholt {
namespace {

std::vector<std::string> keys(const SettingsMap& map) {
    std::vector<std::string> out;
    for (const JsonMember& member : map) out.push_back(member.key);
    return out;
}

TEST(SettingsMap, TextShowsEveryKindOfValue) {
    struct Case {
        const char* json;
        const char* text;
    };
    // Strings come out unescaped as UTF-8 and null as empty text; numbers keep their written
    // digits, as 1.50 does, and arrays and objects come out as compact JSON.
    const Case cases[] = {
        {R"("D:\\Mods")", "D:\\Mods"},
        {R"("\u00e4")", "\xC3\xA4"},
        {"null", ""},
        {"42", "42"},
        {"1.50", "1.50"},
        {"true", "true"},
        {"false", "false"},
        {R"(["a",1])", R"(["a",1])"},
        {R"({"k":null})", R"({"k":null})"},
    };
    for (const Case& c : cases) {
        SettingsMap map;
        map.set("src_sg", *parse_json(c.json));
        EXPECT_EQ(map.text("src_sg"), c.text) << c.json;
    }
    // A missing key gives empty text too, so text alone cannot tell it from null.
    EXPECT_EQ(SettingsMap().text("src_sg"), "");
}

TEST(SettingsMap, SetReplacesInPlaceAndAppendsNewKeys) {
    SettingsMap map;
    map.set_text("b", "1");
    map.set_text("a", "2");
    map.set("b", JsonValue(JsonNumber{"3"}));
    map.set_text("c", "4");
    EXPECT_EQ(keys(map), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(*map.find("b"), JsonValue(JsonNumber{"3"}));
    EXPECT_EQ(map.text("a"), "2");
    EXPECT_TRUE(map.contains("c"));
    EXPECT_FALSE(map.contains("d"));
    EXPECT_EQ(map.find("d"), nullptr);
}

TEST(SettingsMap, EqualityHeedsOrderAndValues) {
    SettingsMap ab, ba, ab2;
    ab.set_text("a", "1");
    ab.set_text("b", "2");
    ba.set_text("b", "2");
    ba.set_text("a", "1");
    ab2 = ab;
    EXPECT_EQ(ab, ab2);
    EXPECT_NE(ab, ba);
    // Same key and order, but the number 2 in place of the text "2", so the maps no longer compare
    // equal.
    ab2.set("b", JsonValue(JsonNumber{"2"}));
    EXPECT_NE(ab, ab2);
}

}  // namespace
}  // namespace varnholt
