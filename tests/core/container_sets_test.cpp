/*
 * Tests named container sets from name checking to storage. check_set_name gives one reason per
 * refused name. SetCollection saves, finds and removes sets and answers which sets hold a
 * container. serialise_sets and parse_sets round-trip a collection, and parse_sets sorts unusable
 * input by kind. SetFile loads the sets file from a file system, sets a damaged file aside or
 * refuses to overwrite one it cannot read, and leaves both the file and its held sets unchanged
 * when a write fails.
 */
#include "mods/container_sets.h"

#include <gtest/gtest.h>

#include "mods/set_file.h"
#include "fixture_folder.h"
#include "faulty_file_system.h"

namespace varnholt {
namespace {

using test::FixtureFolder;
using test::Where;

// A and B share the SavedGames pair, and C lies under DCS Root.
const ContainerRef ref_a{PairId::saved_games, "A"};
const ContainerRef ref_b{PairId::saved_games, "B"};
const ContainerRef ref_c{PairId::dcs_root, "C"};

TEST(SetName, RefusedForEachReasonAndTakenOtherwise) {
    // Each letter is two UTF-8 bytes, so this is 200 bytes but 100 characters. It passes while 101
    // characters are too long, so the limit of 100 counts characters.
    const std::string hundred_umlauts = [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += "\u00e4";
        return s;
    }();
    // Surrounding spaces are allowed, but a name of only whitespace is blank, even when that
    // whitespace is non-ASCII. NUL, DEL and U+0085 count as control characters. The NUL case is
    // built with an explicit length so the byte survives.
    const struct {
        std::string name;
        SetNameProblem problem;
    } cases[] = {
        {"Multiplayer", SetNameProblem::none},
        {"Staffel 303 \u2708\ufe0f", SetNameProblem::none},
        {" padded ", SetNameProblem::none},
        {hundred_umlauts, SetNameProblem::none},  // characters are counted, not bytes
        {hundred_umlauts + "x", SetNameProblem::too_long},
        {"", SetNameProblem::empty},
        {"   ", SetNameProblem::blank},
        {"\u00a0\u3000", SetNameProblem::blank},
        {"a/b", SetNameProblem::separator},
        {"a\\b", SetNameProblem::separator},
        {"tab\there", SetNameProblem::control},
        {std::string("nul\0", 4), SetNameProblem::control},
        {"del\x7f", SetNameProblem::control},
        {"next\u0085line", SetNameProblem::control},
        {"bad\xC3(", SetNameProblem::not_utf8},
    };
    for (const auto& c : cases) EXPECT_EQ(check_set_name(c.name), c.problem) << ::testing::PrintToString(c.name);
}

TEST(SetCollection, SavesInPlaceEachContainerOnceAndTellsWhoHoldsWhat) {
    SetCollection sets;
    // save returns false for a new name and true when it replaces an existing set. Repeated refs
    // collapse in first-seen order, so {a, b, a} is kept as {a, b}.
    EXPECT_FALSE(sets.save({"MP", {ref_a, ref_b, ref_a}}));
    EXPECT_FALSE(sets.save({"SP", {ref_c, ref_a}}));
    EXPECT_EQ(sets.find("MP")->containers, (std::vector<ContainerRef>{ref_a, ref_b}));
    EXPECT_TRUE(sets.save({"MP", {ref_b}}));
    // Replacing MP kept it at index 0, ahead of SP.
    ASSERT_EQ(sets.sets.size(), 2U);
    EXPECT_EQ(sets.sets[0], (ContainerSet{"MP", {ref_b}}));
    // After MP became {b}, a is held only by SP.
    EXPECT_EQ(sets.sets_of(ref_b), (std::vector<std::string>{"MP"}));
    EXPECT_EQ(sets.sets_of(ref_a), (std::vector<std::string>{"SP"}));
    EXPECT_TRUE(sets.remove("MP"));
    EXPECT_FALSE(sets.remove("MP"));
    EXPECT_EQ(sets.find("MP"), nullptr);
}

TEST(SetsFormat, ComesBackAsWrittenInTheSettingsLayout) {
    SetCollection sets;
    sets.save({"MP \u00fcber alles", {ref_a, ref_c}});
    sets.save({"Empty", {}});
    sets.parked = Parking{"2026-12-17 20:10:00",
                          {{ref_b, {{"Config/options.lua", 52, 1765000000123456789}}}, {ref_a, {}}},
                          true};
    const std::string bytes = serialise_sets(sets);
    EXPECT_EQ(bytes.rfind("{\r\n    \"format\": 1,\r\n    \"sets\": [\r\n", 0), 0U) << bytes;
    EXPECT_NE(bytes.find("\"MP \\u00fcber alles\""), std::string::npos);
    EXPECT_NE(bytes.back(), '\n');
    const SetsParse parse = parse_sets(bytes);
    ASSERT_TRUE(parse.sets);
    EXPECT_EQ(*parse.sets, sets);
    // An empty collection also survives the round trip.
    EXPECT_EQ(parse_sets(serialise_sets({})).sets, SetCollection{});
}

TEST(SetsFormat, WhatIsNoSetsFileIsToldApart) {
    using P = SetsParse::Problem;
    // A missing format, a wrong shape, a set or container lacking a field, a refused or repeated
    // set name, parked lacking pictured, and a negative size are all not_sets. Only a format above
    // 1 is newer_format, and a null parked entry is accepted.
    const struct {
        const char* bytes;
        P problem;
    } cases[] = {
        {"{oops", P::not_json},
        {"[1, 2]", P::not_sets},
        {R"({"sets": []})", P::not_sets},
        {R"({"format": 2, "sets": []})", P::newer_format},
        {R"({"format": 1, "sets": {}})", P::not_sets},
        {R"({"format": 1, "sets": [{"name": "A"}]})", P::not_sets},
        {R"({"format": 1, "sets": [{"name": "a/b", "containers": []}]})", P::not_sets},
        {R"({"format": 1, "sets": [{"name": "A", "containers": []}, {"name": "A", "containers": []}]})", P::not_sets},
        {R"({"format": 1, "sets": [{"name": "A", "containers": [{"pair": "SavedGames"}]}]})", P::not_sets},
        {R"({"format": 1, "parked": {"since": "x", "containers": []}})", P::not_sets},
        {R"({"format": 1, "parked": {"since": "x", "pictured": true, "containers": [{"pair": "SavedGames", "name": "A",
            "game_files": [{"path": "x", "size": -1, "written": 0}]}]}})",
         P::not_sets},
        {R"({"format": 1, "parked": null})", P::none},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_sets(c.bytes).problem, c.problem) << c.bytes;

    // A pair this version does not know is left out and counted.
    const SetsParse unknown = parse_sets(
        R"({"format": 1, "sets": [{"name": "A", "containers": [{"pair": "Elsewhere", "name": "X"}, {"pair": "DCS Root", "name": "C"}]}]})");
    // The entry with an unknown pair is dropped and counted, while the known one stays in the set.
    ASSERT_TRUE(unknown.sets);
    EXPECT_EQ(unknown.unknown_pairs, 1);
    EXPECT_EQ(unknown.sets->find("A")->containers, (std::vector<ContainerRef>{ref_c}));
}

// A fixed clock makes the set-aside file name predictable.
std::string now() { return "2026-12-17 20:10:00"; }

class SetFileTest : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(SetFileTest);

TEST_P(SetFileTest, ABadFileIsSaidOnceSetAsideOrKeptAndNeverWrittenOver) {
    const struct {
        const char* name;
        test::Tree file;
        LogLevel level;
        const char* says;  // the start of the problem's line
        bool writable;
        bool set_aside;
    } cases[] = {
        {"none yet", {}, LogLevel::info, "", true, false},
        {"not JSON", {"varnholt-sets.json={oops"}, LogLevel::warn, "Die Set-Datei war beschädigt und liegt jetzt unter ",
         true, true},
        {"JSON but no sets file", {"varnholt-sets.json=[1]"}, LogLevel::warn, "Die Set-Datei war beschädigt", true, true},
        {"written by a newer version", {R"(varnholt-sets.json={"format": 9})"}, LogLevel::error,
         "Die Set-Datei ", false, false},
        {"a folder", {"varnholt-sets.json/"}, LogLevel::error, "Die Set-Datei ", false, false},
    };
    // A damaged file is warned about, moved aside and then written anew. A newer format or a
    // folder at the path is an error: nothing is moved, a write throws FsError, and no sets are
    // held.
    for (const auto& c : cases) {
        FixtureFolder dir(GetParam());
        dir.write(c.file);
        const test::Tree before = dir.read();
        SetFile file(dir.fs(), dir.str(SETS_FILE), now);
        if (*c.says == '\0') {
            EXPECT_FALSE(file.problem()) << c.name;
        } else {
            ASSERT_TRUE(file.problem()) << c.name;
            EXPECT_EQ(file.problem()->level, c.level) << c.name;
            EXPECT_EQ(file.problem()->text.rfind(c.says, 0), 0U) << c.name << ": " << file.problem()->text;
        }
        // The set-aside name carries the time taken from now().
        const bool aside = dir.fs().present(dir.str("varnholt-sets.json.beschaedigt-20261217-201000"));
        EXPECT_EQ(aside, c.set_aside) << c.name;

        SetCollection sets;
        sets.save({"MP", {ref_a}});
        if (c.writable) {
            file.write(sets);
            EXPECT_EQ(parse_sets(dir.fs().read_file(dir.str(SETS_FILE))).sets, sets) << c.name;
            // A fresh SetFile reads back exactly what was written.
            EXPECT_EQ(SetFile(dir.fs(), dir.str(SETS_FILE), now).sets(), sets) << c.name;
        } else {
            EXPECT_THROW(file.write(sets), FsError) << c.name;
            EXPECT_EQ(dir.read(), before) << c.name << ": kept as it was";
            EXPECT_EQ(file.sets(), SetCollection{}) << c.name;
        }
    }
}

TEST_P(SetFileTest, AFailedWriteKeepsTheFileAndWhatIsHeld) {
    FixtureFolder dir(GetParam());
    SetFile file(dir.fs(), dir.str(SETS_FILE), now);
    SetCollection first;
    first.save({"MP", {ref_a}});
    file.write(first);
    test::FaultyFileSystem faulty(dir.fs());
    // Only replacing the sets file fails, so the write throws after the first collection is
    // already stored.
    faulty.fail_on(test::FaultyFileSystem::Op::replace_file, SETS_FILE);
    SetFile failing(faulty, dir.str(SETS_FILE), now);
    SetCollection second = first;
    second.save({"SP", {ref_b}});
    EXPECT_THROW(failing.write(second), FsError);
    // Both the held sets and the file that reload reads back are still the first collection.
    EXPECT_EQ(failing.sets(), first);
    failing.reload();
    EXPECT_EQ(failing.sets(), first);
}

TEST(SetFilePath, LiesBesideTheSettingsFile) {
    // The sets file always takes its fixed name in the settings file's folder, whatever the
    // settings file is called, and the folder separator is kept as given.
    EXPECT_EQ(sets_path_for("varnholt.json"), "varnholt-sets.json");
    EXPECT_EQ(sets_path_for("C:\\Games\\varnholt.json"), "C:\\Games\\varnholt-sets.json");
    EXPECT_EQ(sets_path_for("conf/mine.json"), "conf/varnholt-sets.json");
}

}  // namespace
}  // namespace varnholt
