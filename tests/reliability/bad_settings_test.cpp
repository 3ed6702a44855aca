// Settings files that are huge, nested very deep, or garbage: each loads, or loads as the
// defaults, and never takes the program down.
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "settings/json_reader.h"
#include "settings/settings_file.h"
#include "temp_dir.h"

namespace varnholt {
namespace {

std::string nested_arrays(std::size_t depth, bool closed = true) {
    return std::string(depth, '[') + (closed ? std::string(depth, ']') : "");
}

std::string nested_objects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

class BadSettings : public ::testing::Test {
protected:
    FileSystem& fs = native_file_system();
    test::TempDir dir;
    std::string file = dir.str("varnholt.json");

    SettingsMap load(const std::string& bytes) {
        fs.write_file(file, bytes);
        return load_config(fs, file);
    }
};

// Within the reader's bound the file loads whole; beyond it, as the defaults.
TEST_F(BadSettings, NestedDeepLoadsWholeOrAsTheDefaults) {
    const std::string member = "{\"src_sg\": \"C:\\\\Mods\", \"deep\": ";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"arrays a thousand deep", member + nested_arrays(1000) + "}"},
        {"arrays a million deep", member + nested_arrays(1000000) + "}"},
        {"arrays a million deep, never closed", member + nested_arrays(1000000, false)},
        {"objects a million deep", member + nested_objects(1000000) + "}"},
        {"a path value a million deep", "{\"src_sg\": " + nested_arrays(1000000) + "}"},
        {"a million deep at the top", nested_arrays(1000000)},
    };
    for (const auto& c : cases) {
        const SettingsMap map = load(c.bytes);
        if (map == default_settings()) continue;
        EXPECT_EQ(map.text("src_sg"), "C:\\Mods") << c.name;
        write_config(fs, map, file);
        EXPECT_EQ(load_config(fs, file), map) << c.name;
    }
}

TEST_F(BadSettings, AsDeepAsTheReaderTakesLoadsAndComesBackTheSame) {
    // The top-level object counts as one level.
    const SettingsMap map = load("{\"deep\": " + nested_arrays(MAX_JSON_DEPTH - 1) + "}");
    ASSERT_TRUE(map.contains("deep"));
    write_config(fs, map, file);
    EXPECT_EQ(load_config(fs, file), map);
    EXPECT_EQ(load("{\"deep\": " + nested_arrays(MAX_JSON_DEPTH) + "}"), default_settings());
}

TEST_F(BadSettings, SeveralMegabytesLoadAndComeBackTheSame) {
    std::string numbers;
    for (int i = 0; i < 200000; ++i) numbers += (i ? "," : "") + std::to_string(i) + ".50";
    const std::string big_text(4 << 20, 'x');
    const SettingsMap map = load("{\"dst_sg\": \"D:\\\\Saved Games\\\\DCS\", \"text\": \"" + big_text +
                                 "\", \"numbers\": [" + numbers + "]}");
    EXPECT_EQ(map.text("dst_sg"), "D:\\Saved Games\\DCS");
    EXPECT_EQ(map.text("text"), big_text);
    write_config(fs, map, file);
    EXPECT_EQ(load_config(fs, file), map);
}

TEST_F(BadSettings, MegabytesOfGarbageLoadAsTheDefaults) {
    std::string garbage;
    unsigned state = 12345;
    for (int i = 0; i < (3 << 20); ++i) {
        state = state * 1103515245U + 12345U;
        garbage += static_cast<char>(state >> 24);
    }
    EXPECT_EQ(load(garbage), default_settings());
    EXPECT_EQ(load("{\"src_sg\": \"" + std::string(3 << 20, '\xff') + "\"}"), default_settings());
}

TEST_F(BadSettings, PathsBeyondAsciiComeBackTheSame) {
    SettingsMap map = default_settings();
    map.set_text("src_sg", "D:\\Mods ä\\🚀 𝄞\\Größe");
    map.set_text("dst_root", "C:\\Programme\\Eagle Dynamics\\DCS World \"Beta\"\t");
    write_config(fs, map, file);
    const std::string bytes = fs.read_file(file);
    for (const char c : bytes) EXPECT_LT(static_cast<unsigned char>(c), 0x80U);
    EXPECT_EQ(load_config(fs, file), map);
}

}  // namespace
}  // namespace varnholt
