#include "mods/container_ref.h"

#include <gtest/gtest.h>

namespace varnholt {
namespace {

TEST(ContainerRef, ReferencesByLabelOrUniqueNameInListOrder) {
    const ContainerList all{{"SavedGames", "A", "/sg/A", "/game", false, std::nullopt},
                            {"SavedGames", "Both", "/sg/Both", "/game", false, std::nullopt},
                            {"DCS Root", "Both", "/root/Both", "/install", false, std::nullopt},
                            {"DCS Root", "C", "/root/C", "/install", false, std::nullopt}};
    struct Case {
        std::vector<std::string> references;
        std::vector<std::string> chosen;  // row ids
        std::string problem;              // its start
    };
    const Case cases[] = {
        {{"C", "A"}, {"SavedGames|A", "DCS Root|C"}, ""},
        {{"DCS Root/Both", "SavedGames\\Both", "A", "SavedGames/A"}, {"SavedGames|A", "SavedGames|Both", "DCS Root|Both"}, ""},
        {{"Both"}, {}, "\"Both\" is in both pairs: name it \"SavedGames/Both\" or \"DCS Root/Both\""},
        {{"A", "Nope"}, {}, "no container \"Nope\""},
        {{"DCS Root/A"}, {}, "no container \"DCS Root/A\""},
        {{"SavedGames/"}, {}, "no container"},
    };
    for (const Case& c : cases) {
        const ContainerChoice choice = choose_containers(all, c.references);
        std::vector<std::string> chosen;
        for (const Container* container : choice.containers) chosen.push_back(container->row_id());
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
