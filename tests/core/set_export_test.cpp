/*
 * Tests the export of a named set of containers, where each entry pairs a container reference with
 * its figures, a file count and a byte size. Serialising and parsing a set must give back an equal
 * set. Any input that is not exactly a valid set yields no set at all, with a problem saying
 * whether it is not a set or comes from a newer format. check_import then compares a parsed set
 * with the containers present here, naming those missing and those whose figures differ.
 */
#include "mods/set_export.h"

#include <gtest/gtest.h>

#include "container_sandbox.h"
#include "fixture_folder.h"

namespace varnholt {
namespace {

using test::ContainerSandbox;
using test::Where;

TEST(SetExportFormat, ComesBackAsWrittenAndAnythingElseIsRefusedWhole) {
    // A non-ASCII name and a byte count far beyond 32 bits show that both survive the round trip
    // unchanged.
    const ExportedSet set{"Staffel \u00fc",
                          {{{PairId::saved_games, "A"}, {3, 1234567890123}}, {{PairId::dcs_root, "B"}, {0, 0}}}};
    const std::string bytes = serialise_export(set);
    // The text opens with kind and then format, in CRLF lines indented by four spaces.
    EXPECT_EQ(bytes.rfind("{\r\n    \"kind\": \"varnholt-set\",\r\n    \"format\": 1,\r\n", 0), 0U) << bytes;
    const ExportParse back = parse_export(bytes);
    ASSERT_TRUE(back.set);
    EXPECT_EQ(*back.set, set);

    using P = ExportParse::Problem;
    // Only a set whose kind matches but whose format is higher gets newer_format. A missing name,
    // an unknown pair, a negative file count or a missing byte count each refuse the whole set as
    // not_a_set.
    const struct {
        const char* bytes;
        P problem;
    } cases[] = {
        {"not json", P::not_a_set},
        {R"({"src_sg": "C:\\Mods"})", P::not_a_set},  // a settings file
        {R"({"format": 1, "sets": []})", P::not_a_set},  // the sets file itself
        {R"({"kind": "other", "format": 1, "name": "A", "containers": []})", P::not_a_set},
        {R"({"kind": "varnholt-set", "format": 2, "name": "A", "containers": []})", P::newer_format},
        {R"({"kind": "varnholt-set", "format": 1, "containers": []})", P::not_a_set},
        {R"({"kind": "varnholt-set", "format": 1, "name": "A", "containers": [{"pair": "Elsewhere", "name": "X",
            "files": 1, "bytes": 1}]})",
         P::not_a_set},
        {R"({"kind": "varnholt-set", "format": 1, "name": "A", "containers": [{"pair": "SavedGames", "name": "X",
            "files": -1, "bytes": 1}]})",
         P::not_a_set},
        {R"({"kind": "varnholt-set", "format": 1, "name": "A", "containers": [{"pair": "SavedGames", "name": "X",
            "files": 1}]})",
         P::not_a_set},
        {R"({"kind": "varnholt-set", "format": 1, "name": "a/b", "containers": []})", P::none},  // named on saving
    };
    for (const auto& c : cases) {
        const ExportParse parse = parse_export(c.bytes);
        EXPECT_EQ(parse.problem, c.problem) << c.bytes;
        // A set is returned exactly when there is no problem, so a faulty entry never leaves a
        // partial set behind.
        EXPECT_EQ(parse.set.has_value(), c.problem == P::none) << c.bytes;
    }
}

class ImportCheckTest : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(ImportCheckTest);

TEST_P(ImportCheckTest, NamesTheContainersMissingHereAndThoseWhoseFilesDiffer) {
    ContainerSandbox box(GetParam());
    box.write({"sg/A/x.lua=12345", "sg/A/Sub/y.lua=1", "sg/B/b.lua=B", "root/C/c.dll=C"});
    const ContainerList all = box.list(box.fs());
    // A holds x.lua with 5 bytes and Sub/y.lua with 1 byte, giving 2 files and 6 bytes; files in
    // subfolders count.
    EXPECT_EQ(figures_of(box.fs(), *ContainerSandbox::pick(all, {"SavedGames/A"})[0]), (ContainerFigures{2, 6}));
    const ExportedSet theirs{"MP",
                             {{{PairId::saved_games, "A"}, {2, 6}},
                              {{PairId::saved_games, "B"}, {1, 2}},
                              {{PairId::dcs_root, "Gone"}, {1, 1}},
                              {{PairId::dcs_root, "C"}, {1, 1}}}};
    // A matches, and so does C with one 1-byte file. B is expected as {1, 2} but holds one 1-byte
    // file here. Gone does not exist here at all.
    const ImportCheck check = check_import(box.fs(), all, theirs);
    EXPECT_EQ(check.missing, (std::vector<ContainerRef>{{PairId::dcs_root, "Gone"}}));
    ASSERT_EQ(check.differing.size(), 1U);
    EXPECT_EQ(check.differing[0].container, (ContainerRef{PairId::saved_games, "B"}));
    // The check reports this side's figures for B alongside the reference.
    EXPECT_EQ(check.differing[0].ours, (ContainerFigures{1, 1}));
    EXPECT_FALSE(check.matches());
}

}  // namespace
}  // namespace varnholt
