// Settings files that are as large as the reader takes, nested very deep, or garbage: each
// loads, or loads as the defaults, and never takes the program down.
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

// Within the reader's bound the file loads whole; beyond it, as the defaults. Each case stays
// within the size the reader takes, so that the parser meets it.
TEST_F(BadSettings, NestedDeepLoadsWholeOrAsTheDefaults) {
    constexpr std::size_t deep = 400000;
    const std::string member = "{\"src_sg\": \"C:\\\\Mods\", \"deep\": ";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"arrays a thousand deep", member + nested_arrays(1000) + "}"},
        {"arrays 400,000 deep", member + nested_arrays(deep) + "}"},
        {"arrays 400,000 deep, never closed", member + nested_arrays(deep, false)},
        {"objects 100,000 deep", member + nested_objects(100000) + "}"},
        {"a path value 400,000 deep", "{\"src_sg\": " + nested_arrays(deep) + "}"},
        {"400,000 deep at the top", nested_arrays(deep)},
    };
    for (const auto& c : cases) {
        ASSERT_LE(c.bytes.size(), MAX_SETTINGS_BYTES) << c.name;
        const SettingsMap map = load(c.bytes);
        if (map == default_settings()) continue;
        EXPECT_EQ(map.text("src_sg"), "C:\\Mods") << c.name;
        if (serialise_settings(map).size() > MAX_SETTINGS_BYTES) {
            EXPECT_THROW(write_config(fs, map, file), FsError) << c.name;  // see below
            continue;
        }
        write_config(fs, map, file);
        EXPECT_EQ(load_config(fs, file), map) << c.name;
    }
}

// Laid out four blanks a level, arrays as deep as the reader takes grow to megabytes: such
// settings load, but are never written in a form that would not load again.
TEST_F(BadSettings, AsDeepAsTheReaderTakesLoadsAndIsNeverWrittenPastWhatLoads) {
    // The top-level object counts as one level.
    const std::string deepest = "{\"src_sg\": \"C:\\\\Mods\", \"deep\": " + nested_arrays(MAX_JSON_DEPTH - 1) + "}";
    SettingsMap map = load(deepest);
    ASSERT_TRUE(map.contains("deep"));
    ASSERT_GT(serialise_settings(map).size(), MAX_SETTINGS_BYTES);
    map.set_text("src_sg", "D:\\Other");
    EXPECT_THROW(write_config(fs, map, file), FsError);
    EXPECT_EQ(fs.read_file(file), deepest);
    EXPECT_EQ(load("{\"deep\": " + nested_arrays(MAX_JSON_DEPTH) + "}"), default_settings());
}

TEST_F(BadSettings, AMegabyteLoadsAndComesBackTheSameAndMoreIsNotRead) {
    SettingsMap map = default_settings();
    map.set_text("dst_sg", "D:\\Saved Games\\DCS");
    JsonValue::Array numbers;
    for (int i = 0; i < 1000; ++i) numbers.push_back(JsonValue(i + 0.5));
    map.set("numbers", JsonValue(std::move(numbers)));
    map.set_text("text", {});
    const std::string big_text(MAX_SETTINGS_BYTES - serialise_settings(map).size(), 'x');
    map.set_text("text", big_text);
    ASSERT_EQ(serialise_settings(map).size(), MAX_SETTINGS_BYTES);
    write_config(fs, map, file);
    EXPECT_EQ(load_config(fs, file), map);

    map.set_text("text", big_text + "x");
    EXPECT_THROW(write_config(fs, map, file), FsError);
    EXPECT_EQ(load(serialise_settings(map)), default_settings());
    EXPECT_EQ(read_settings(fs, file).problem, SettingsProblem::too_large);
}

TEST_F(BadSettings, AMegabyteOfGarbageLoadsAsTheDefaults) {
    std::string garbage;
    unsigned state = 12345;
    for (std::size_t i = 0; i < MAX_SETTINGS_BYTES; ++i) {
        state = state * 1103515245U + 12345U;
        garbage += static_cast<char>(state >> 24);
    }
    EXPECT_EQ(load(garbage), default_settings());
    EXPECT_EQ(load("{\"src_sg\": \"" + std::string(MAX_SETTINGS_BYTES - 16, '\xff') + "\"}"), default_settings());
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
