/*
 * Checks how choose_containers turns user references into containers of a list. A reference is
 * either a bare name that is unique across all pairs, or a pair label and a name joined by a
 * forward slash or a backslash. On success the chosen containers come back in list order with
 * duplicates folded. On failure the choice names the offending reference and, for an ambiguous
 * one, the containers it could mean.
 */
#include "mods/container_choice.h"

#include <gtest/gtest.h>

namespace varnholt {
namespace {

TEST(ContainerRef, ReferencesByLabelOrUniqueNameInListOrder) {
    // Only pair, name and destination vary between entries; the path is passed twice, and the
    // remaining fields are fixed at false and nullopt.
    const auto container = [](PairId pair, const char* name, const char* path, const char* destination) {
        return Container{pair, name, path, path, destination, false, std::nullopt};
    };
    // Both exists under both pairs, so a bare Both is ambiguous, while A and C are each unique.
    const ContainerList all{container(PairId::saved_games, "A", "/sg/A", "/game"),
                            container(PairId::saved_games, "Both", "/sg/Both", "/game"),
                            container(PairId::dcs_root, "Both", "/root/Both", "/install"),
                            container(PairId::dcs_root, "C", "/root/C", "/install")};
    using Problem = ContainerChoice::Problem;
    struct Case {
        std::vector<std::string> references;
        std::vector<ContainerRef> chosen;
        Problem problem;
        std::string reference;                 // the one with the problem
        std::vector<std::string> candidates;   // ambiguous: what it may mean
    };
    // The second case names A twice, once bare and once with its label, and mixes both separators,
    // yet it yields three containers in list order. DCS Root/A is unknown because A lives only
    // under SavedGames, and SavedGames/ carries no name at all.
    const Case cases[] = {
        {{"C", "A"}, {{PairId::saved_games, "A"}, {PairId::dcs_root, "C"}}, Problem::none, "", {}},
        {{"DCS Root/Both", "SavedGames\\Both", "A", "SavedGames/A"},
         {{PairId::saved_games, "A"}, {PairId::saved_games, "Both"}, {PairId::dcs_root, "Both"}},
         Problem::none,
         "",
         {}},
        {{"Both"}, {}, Problem::ambiguous, "Both", {"SavedGames/Both", "DCS Root/Both"}},
        {{"A", "Nope"}, {}, Problem::unknown, "Nope", {}},
        {{"DCS Root/A"}, {}, Problem::unknown, "DCS Root/A", {}},
        {{"SavedGames/"}, {}, Problem::unknown, "SavedGames/", {}},
    };
    for (const Case& c : cases) {
        const ContainerChoice choice = choose_containers(all, c.references);
        std::vector<ContainerRef> chosen;
        for (const Container* one : choice.containers) chosen.push_back(one->ref());
        std::vector<std::string> candidates;
        for (const Container* one : choice.candidates) candidates.push_back(one->reference());
        EXPECT_EQ(choice.problem, c.problem) << c.references.front();
        EXPECT_EQ(choice.reference, c.reference) << c.references.front();
        EXPECT_EQ(candidates, c.candidates) << c.references.front();
        // When there is a problem, only the reference and the candidates are compared, not the
        // chosen list.
        if (c.problem == Problem::none) {
            EXPECT_EQ(chosen, c.chosen) << c.references.front();
        }
    }
}

}  // namespace
}  // namespace varnholt
