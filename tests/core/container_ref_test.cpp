#include "mods/container_choice.h"

#include <gtest/gtest.h>

namespace varnholt {
namespace {

TEST(ContainerRef, ReferencesByLabelOrUniqueNameInListOrder) {
    const ContainerList all{{PairId::saved_games, "A", "/sg/A", "/game", false, std::nullopt},
                            {PairId::saved_games, "Both", "/sg/Both", "/game", false, std::nullopt},
                            {PairId::dcs_root, "Both", "/root/Both", "/install", false, std::nullopt},
                            {PairId::dcs_root, "C", "/root/C", "/install", false, std::nullopt}};
    struct Case {
        std::vector<std::string> references;
        std::vector<ContainerRef> chosen;
        std::string problem;  // its start
    };
    const Case cases[] = {
        {{"C", "A"}, {{PairId::saved_games, "A"}, {PairId::dcs_root, "C"}}, ""},
        {{"DCS Root/Both", "SavedGames\\Both", "A", "SavedGames/A"},
         {{PairId::saved_games, "A"}, {PairId::saved_games, "Both"}, {PairId::dcs_root, "Both"}},
         ""},
        {{"Both"}, {}, "\"Both\" is in both pairs: name it \"SavedGames/Both\" or \"DCS Root/Both\""},
        {{"A", "Nope"}, {}, "no container \"Nope\""},
        {{"DCS Root/A"}, {}, "no container \"DCS Root/A\""},
        {{"SavedGames/"}, {}, "no container"},
    };
    for (const Case& c : cases) {
        const ContainerChoice choice = choose_containers(all, c.references);
        std::vector<ContainerRef> chosen;
        for (const Container* container : choice.containers) chosen.push_back(container->ref());
        if (c.problem.empty()) {
            EXPECT_EQ(chosen, c.chosen) << c.references.front();
            EXPECT_EQ(choice.problem, "") << c.references.front();
        } else {
            EXPECT_EQ(choice.problem.rfind(c.problem, 0), 0U) << choice.problem;
        }
    }
}

}  // namespace
}  // namespace varnholt
