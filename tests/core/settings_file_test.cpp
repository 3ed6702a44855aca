/*
 * Tests the settings file, a JSON object in which the four path keys of PATH_KEYS always come
 * first in key order, followed by any other members in their original order. The file is written
 * with CRLF lines and four-space indentation. A file that cannot be used loads as the defaults and
 * is never rewritten by loading. read_settings also says why such a file cannot serve. Writing
 * goes through replace_file, and when that fails it throws and leaves the old file in place. A
 * FaultyFileSystem wrapped around the native one injects failures and counts calls.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "faulty_file_system.h"
#include "temp_dir.h"

namespace varnholt {
namespace {

using test::FaultyFileSystem;
using test::TempDir;

// The exact bytes for the defaults: the four keys with empty strings and no newline after the
// closing brace.
const std::string kDefaultsFile =
    "{\r\n"
    "    \"src_sg\": \"\",\r\n"
    "    \"dst_sg\": \"\",\r\n"
    "    \"src_root\": \"\",\r\n"
    "    \"dst_root\": \"\"\r\n"
    "}";

// What the window's save does: every entry's text into the map, then the whole file.
void save_texts(FileSystem& fs, SettingsMap& map, const std::string& file, const std::string (&texts)[4]) {
    // texts follows PATH_KEYS order: src_sg, dst_sg, src_root, dst_root.
    for (std::size_t i = 0; i < PATH_KEYS.size(); ++i) map.set_text(PATH_KEYS[i], texts[i]);
    write_config(fs, map, file);
}

class SettingsFile : public ::testing::Test {
protected:
    std::string file() const { return dir.str(CONFIG_FILE); }
    // put and bytes use the native file system directly, so they never meet injected faults and
    // are not counted as calls.
    void put(const std::string& bytes) { native_file_system().write_file(file(), bytes); }
    std::string bytes() { return native_file_system().read_file(file()); }

    TempDir dir;
    FaultyFileSystem fs{native_file_system()};
};

// The defaults are exactly the path keys, each an empty string, in key order.
TEST_F(SettingsFile, DefaultsAreTheFourEmptyPathsInKeyOrder) {
    const SettingsMap defaults = default_settings();
    ASSERT_EQ(defaults.size(), PATH_KEYS.size());
    std::size_t i = 0;
    for (const JsonMember& member : defaults) {
        EXPECT_EQ(member.key, PATH_KEYS[i++]);
        EXPECT_EQ(member.value, JsonValue(""));
    }
    EXPECT_EQ(serialise_settings(defaults), kDefaultsFile);
}

TEST_F(SettingsFile, ExtraMemberSurvivesASaveAfterTheFourKeys) {
    // The extra member stands first and the file ends in LF; after saving, the path keys lead,
    // note follows them, and the layout becomes CRLF.
    put("{\"note\": \"keep me\", \"src_sg\": \"D:\\\\Mods\"}\n");
    SettingsMap map = load_config(fs, file());
    EXPECT_EQ(map.text("src_sg"), "D:\\Mods");
    // A path key missing from the file reads as empty text.
    EXPECT_EQ(map.text("dst_sg"), "");
    EXPECT_EQ(map.text("note"), "keep me");

    save_texts(fs, map, file(), {"D:\\Mods", "C:\\Users\\J\xC3\xA4ger\\Saved Games\\DCS", "", ""});
    EXPECT_EQ(bytes(),
              "{\r\n"
              "    \"src_sg\": \"D:\\\\Mods\",\r\n"
              "    \"dst_sg\": \"C:\\\\Users\\\\J\\u00e4ger\\\\Saved Games\\\\DCS\",\r\n"
              "    \"src_root\": \"\",\r\n"
              "    \"dst_root\": \"\",\r\n"
              "    \"note\": \"keep me\"\r\n"
              "}");
    // Loading the saved file gives back the same map, extras included.
    EXPECT_EQ(load_config(fs, file()), map);
}

TEST_F(SettingsFile, PathsBeyondAsciiAreEscaped) {
    SettingsMap map = default_settings();
    save_texts(fs, map, file(), {"E:\\\xF0\x9F\x8E\xAE", "tab\there", "\"q\"\x7F", std::string("\x01\0", 2)});
    EXPECT_EQ(bytes(),
              "{\r\n"
              "    \"src_sg\": \"E:\\\\\\ud83c\\udfae\",\r\n"
              "    \"dst_sg\": \"tab\\there\",\r\n"
              "    \"src_root\": \"\\\"q\\\"\\u007f\",\r\n"
              "    \"dst_root\": \"\\u0001\\u0000\"\r\n"
              "}");
    EXPECT_EQ(load_config(fs, file()), map);
}

TEST_F(SettingsFile, LoneSurrogateEscapesLoadAndExtrasKeepThem) {
    // Lone surrogate escapes appear in a path value, in an extra value, in an extra key, and
    // inside an array.
    put(R"({"src_sg": "D:\\Mods\ud800", "note": "\udc00 and \ud83d\ude00 and \ud83d", "\udbff": ["\uDFFF"]})");
    SettingsMap map = load_config(fs, file());
    EXPECT_EQ(map.text("src_sg"), "D:\\Mods\xEF\xBF\xBD");  // U+FFFD in the entry
    // Six members: the four path keys, note, and the key made of a lone surrogate escape.
    EXPECT_EQ(map.size(), 6U);

    // Extras keep their lone surrogates as the same escapes when saved; only the path entry shows
    // the replacement character.
    save_texts(fs, map, file(), {map.text("src_sg"), "", "", ""});
    EXPECT_EQ(bytes(),
              "{\r\n"
              "    \"src_sg\": \"D:\\\\Mods\\ufffd\",\r\n"
              "    \"dst_sg\": \"\",\r\n"
              "    \"src_root\": \"\",\r\n"
              "    \"dst_root\": \"\",\r\n"
              "    \"note\": \"\\udc00 and \\ud83d\\ude00 and \\ud83d\",\r\n"
              "    \"\\udbff\": [\r\n"
              "        \"\\udfff\"\r\n"
              "    ]\r\n"
              "}");
    EXPECT_EQ(load_config(fs, file()), map);
}

TEST_F(SettingsFile, UnusableFilesGiveTheDefaultsAndStayUntouched) {
    // A million unclosed brackets, used to check that deep nesting is refused rather than read.
    const std::string deep(1'000'000, '[');
    const std::string unusable[] = {
        "",
        "\xEF\xBB\xBF{\"src_sg\": \"D:\\\\Mods\"}",
        "[\"D:\\\\Mods\"]",
        "\"D:\\\\Mods\"",
        "null",
        "{\"src_sg\": \"D:\\\\Mods\"",
        "{\"src_sg\": \"D:\\\\M\xF6" "ds\"}",  // Latin-1, not UTF-8
        "{\"src_sg\": \"D:\\\\Mods\", \"n\": NaN}",
        "{\"src_sg\": \"a\", \"deep\": " + deep + "}",
    };
    for (const std::string& content : unusable) {
        put(content);
        // The message shows only the first 60 characters, which keeps the deep case readable.
        EXPECT_EQ(load_config(fs, file()), default_settings()) << content.substr(0, 60);
        // Loading leaves each unusable file byte for byte as it was.
        EXPECT_EQ(bytes(), content);
    }
    // No replace happened across all nine contents.
    EXPECT_EQ(fs.calls(FaultyFileSystem::Op::replace_file), 0);
}

// Each file that cannot serve gives the defaults and says why; none is changed.
TEST_F(SettingsFile, ReadingTellsWhyAFileCannotServe) {
    const std::string usable = "{\"src_sg\": \"D:\\\\Mods\"}";
    // The 14 characters around the run of m's (the braces, the key, the colon, the space and the
    // quotes) make this file exactly MAX_SETTINGS_BYTES long.
    const std::string within = "{\"src_sg\": \"" + std::string(MAX_SETTINGS_BYTES - 14, 'm') + "\"}";
    ASSERT_EQ(within.size(), MAX_SETTINGS_BYTES);
    struct Case {
        const char* name;
        std::function<void(FaultyFileSystem&)> lay_out;
        SettingsProblem problem;
    };
    // Without _WIN32 two link cases join the table. A broken link counts as missing, and a link to
    // a device as not a regular file.
    const Case cases[] = {
        {"missing", [](FaultyFileSystem&) {}, SettingsProblem::missing},
#ifndef _WIN32
        {"a broken link", [&](FaultyFileSystem&) { std::filesystem::create_symlink("nowhere", file()); },
         SettingsProblem::missing},
        {"a link to a device", [&](FaultyFileSystem&) { std::filesystem::create_symlink("/dev/zero", file()); },
         SettingsProblem::not_regular},
#endif
        {"a folder", [&](FaultyFileSystem&) { std::filesystem::create_directory(file()); }, SettingsProblem::not_regular},
        {"one byte over the limit", [&](FaultyFileSystem&) { put(within + " "); }, SettingsProblem::too_large},
        {"no JSON object", [&](FaultyFileSystem&) { put("[1]"); }, SettingsProblem::not_json},
        {"unreadable",
         [&](FaultyFileSystem& faulty) {
             // The file exists and is usable; only the read itself fails.
             put(usable);
             faulty.fail_on(FaultyFileSystem::Op::read_regular_file, CONFIG_FILE);
         },
         SettingsProblem::unreadable},
        {"exactly at the limit", [&](FaultyFileSystem&) { put(within); }, SettingsProblem::none},
        {"usable", [&](FaultyFileSystem&) { put(usable); }, SettingsProblem::none},
    };
    for (const Case& c : cases) {
        // Clears whatever the previous case left at the path, whether a file, a folder or a link.
        std::filesystem::remove_all(file());
        // A new wrapper per case, so failures set by one case and call counts do not carry over.
        FaultyFileSystem faulty{native_file_system()};
        c.lay_out(faulty);
        const SettingsRead read = read_settings(faulty, file());
        EXPECT_EQ(read.problem, c.problem) << c.name;
        // Only an unreadable file comes with a detail text.
        EXPECT_EQ(read.problem == SettingsProblem::unreadable, !read.detail.empty()) << c.name << ": " << read.detail;
        if (c.problem != SettingsProblem::none) {
            EXPECT_EQ(read.settings, default_settings()) << c.name;
        }
        // load_config gives the same map that read_settings carries.
        EXPECT_EQ(load_config(faulty, file()), read.settings) << c.name;
        // Reading never writes or replaces anything.
        EXPECT_EQ(faulty.calls(FaultyFileSystem::Op::replace_file) + faulty.calls(FaultyFileSystem::Op::write_file), 0);
    }
}

TEST_F(SettingsFile, ExtrasComeBackWithEqualValuesAndNestedLayout) {
    // Numbers keep their token text even beyond what a double holds, and nested arrays and objects
    // sit among the extras.
    put(R"({"big": 123456789012345678901234567890, "huge": 1e400, "tiny": -1e-400, "n": [1.50, -0, 2E+3],)"
        R"( "x": {"list": [1, [], {}, [2, {"k": null}]], "e": {}}, "src_root": "R:\\", "flags": [true, false]})");
    SettingsMap map = load_config(fs, file());
    save_texts(fs, map, file(), {"", "", "R:\\", ""});
    // Each nesting level adds four spaces, and empty arrays and objects stay on one line.
    EXPECT_EQ(bytes(),
              "{\r\n"
              "    \"src_sg\": \"\",\r\n"
              "    \"dst_sg\": \"\",\r\n"
              "    \"src_root\": \"R:\\\\\",\r\n"
              "    \"dst_root\": \"\",\r\n"
              "    \"big\": 123456789012345678901234567890,\r\n"
              "    \"huge\": 1e400,\r\n"
              "    \"tiny\": -1e-400,\r\n"
              "    \"n\": [\r\n"
              "        1.50,\r\n"
              "        -0,\r\n"
              "        2E+3\r\n"
              "    ],\r\n"
              "    \"x\": {\r\n"
              "        \"list\": [\r\n"
              "            1,\r\n"
              "            [],\r\n"
              "            {},\r\n"
              "            [\r\n"
              "                2,\r\n"
              "                {\r\n"
              "                    \"k\": null\r\n"
              "                }\r\n"
              "            ]\r\n"
              "        ],\r\n"
              "        \"e\": {}\r\n"
              "    },\r\n"
              "    \"flags\": [\r\n"
              "        true,\r\n"
              "        false\r\n"
              "    ]\r\n"
              "}");
    EXPECT_EQ(load_config(fs, file()), map);
}

TEST_F(SettingsFile, LaterDuplicateWinsAndPathKeysKeepTheirPlace) {
    // Later duplicates win but keep the first one's place, so b stays first among the extras with
    // 3. The path keys still move to the front in key order.
    const auto map = parse_settings(
        R"({"b": 1, "dst_root": "X", "a": 2, "b": 3, "dst_root": "Y", "src_sg": "first", "src_sg": "second"})");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(serialise_settings(*map),
              "{\r\n"
              "    \"src_sg\": \"second\",\r\n"
              "    \"dst_sg\": \"\",\r\n"
              "    \"src_root\": \"\",\r\n"
              "    \"dst_root\": \"Y\",\r\n"
              "    \"b\": 3,\r\n"
              "    \"a\": 2\r\n"
              "}");
}

TEST_F(SettingsFile, PathKeysWithOtherValuesShowAsTextAndSaveAsStrings) {
    // Each path key holds a value that is not a string.
    put(R"({"src_sg": null, "dst_sg": 7, "src_root": [1, "a"], "dst_root": {"p": true}})");
    SettingsMap map = load_config(fs, file());
    const std::string texts[4] = {map.text("src_sg"), map.text("dst_sg"), map.text("src_root"), map.text("dst_root")};
    // null shows as empty text, a number as its token, and arrays and objects as compact JSON.
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[1], "7");
    EXPECT_EQ(texts[2], R"([1,"a"])");
    EXPECT_EQ(texts[3], R"({"p":true})");
    // The texts are saved back as JSON strings, so the array and the object become quoted, escaped
    // text.
    save_texts(fs, map, file(), texts);
    EXPECT_EQ(bytes(),
              "{\r\n"
              "    \"src_sg\": \"\",\r\n"
              "    \"dst_sg\": \"7\",\r\n"
              "    \"src_root\": \"[1,\\\"a\\\"]\",\r\n"
              "    \"dst_root\": \"{\\\"p\\\":true}\"\r\n"
              "}");
}

TEST_F(SettingsFile, FailedWriteThrowsAndLeavesTheOldFile) {
    put(kDefaultsFile);
    // Replacing the settings file fails, so the new content can never take the old file's place.
    fs.fail_on(FaultyFileSystem::Op::replace_file, CONFIG_FILE);
    SettingsMap map = default_settings();
    map.set_text("src_sg", "D:\\Mods");
    EXPECT_THROW(write_config(fs, map, file()), FsError);
    EXPECT_EQ(bytes(), kDefaultsFile);
}

TEST_F(SettingsFile, RewritingTruncatesALongerFile) {
    // 10,000 leading spaces make the old file longer than what is written; afterwards the file
    // holds only the new bytes.
    put(std::string(10'000, ' ') + kDefaultsFile);
    write_config(fs, default_settings(), file());
    EXPECT_EQ(bytes(), kDefaultsFile);
}

TEST_F(SettingsFile, AMegabyteOfMembersLoads) {
    // The 200,000 m's and 40,000 small members together stay within MAX_SETTINGS_BYTES, as the
    // ASSERT below confirms.
    std::string content = "{\"src_sg\": \"" + std::string(200'000, 'm') + "\"";
    for (int i = 0; i < 40'000; ++i) content += ",\"k" + std::to_string(i) + "\": [" + std::to_string(i) + "]";
    content += "}";
    ASSERT_LE(content.size(), MAX_SETTINGS_BYTES);
    put(content);
    const SettingsMap map = load_config(fs, file());
    // The three path keys missing from the file are added, giving 4 + 40,000 members.
    EXPECT_EQ(map.size(), 4u + 40'000u);
    EXPECT_EQ(map.text("src_sg").size(), 200'000u);
    // An extra that is not a string reads as its compact JSON text.
    EXPECT_EQ(map.text("k39999"), "[39999]");
}

// The file name is relative and meets the working directory of the moment.
TEST_F(SettingsFile, RelativeNameIsResolvedAgainstTheWorkingDirectory) {
    // Only elsewhere holds a settings file; dir starts empty.
    TempDir elsewhere;
    native_file_system().write_file(elsewhere.str(CONFIG_FILE), "{\"src_sg\": \"D:\\\\Mods\"}");

    // Restores the working directory in its destructor, so a failing EXPECT does not leave later
    // tests in a temporary folder.
    struct WorkingDirectory {
        std::filesystem::path saved = std::filesystem::current_path();
        ~WorkingDirectory() { std::filesystem::current_path(saved); }
    } restore;
    std::filesystem::current_path(dir.path());

    // With no name given, the relative CONFIG_FILE is looked up in dir, which has none, so the
    // defaults come back; the write then lands in dir.
    EXPECT_EQ(load_config(fs), default_settings());
    write_config(fs, default_settings());
    EXPECT_EQ(bytes(), kDefaultsFile);

    // The same call now reads the file in elsewhere.
    std::filesystem::current_path(elsewhere.path());
    EXPECT_EQ(load_config(fs).text("src_sg"), "D:\\Mods");
}

}  // namespace
}  // namespace varnholt
