// Two varnholt-cli jobs started together on the same game folders, round after round: one
// runs, the other is refused before it changes anything and names the first; or, when the
// first was done before the second got going, they ran one after the other. No game file is
// ever lost, and a last deactivation gives both game folders back as they were.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "cli_sandbox.h"
#include "game_files.h"

namespace varnholt {
namespace {

using test::CliProcess;
using test::CliRun;
using test::CliSandbox;
using test::Tree;

// Three containers in each pair, 400 files each, of which every third lies over a game file:
// enough that a job is still at work when the other one, started with it, gets going.
Tree fixture() {
    constexpr int files = 400;
    Tree tree;
    for (const auto& [pair, game] : {std::pair{"sg", "game"}, std::pair{"root", "install"}})
        for (const std::string name : {"A", "B", "C"})
            for (int i = 0; i < files; ++i) {
                const std::string file = name + "/" + std::to_string(i / 50) + "/f" + std::to_string(i);
                tree.push_back(std::string(pair) + "/" + name + "/" + file + "=" + pair + " " + file);
                if (i % 3 == 0) tree.push_back(std::string(game) + "/" + file + "=game " + file);
            }
    return tree;
}

class ConcurrentJobs : public ::testing::Test {
protected:
    ConcurrentJobs() : box(fixture()) {
        for (const char* game : {"game", "install"}) {
            originals[game] = test::ordinary_files(box.dir.path() / game);
            trees[game] = test::read_tree(box.dir.path() / game);
        }
    }

    // Runs the two jobs together and checks their ends; true when one of them was refused.
    bool race(const std::vector<std::string>& first_args, const std::vector<std::string>& second_args) {
        CliProcess first(box.dir.str(), first_args);
        CliProcess second(box.dir.str(), second_args);
        const CliRun ends[2] = {first.wait(), second.wait()};
        const int pids[2] = {first.pid(), second.pid()};
        int refused = 0;
        for (int i = 0; i < 2; ++i) {
            if (ends[i].status == 0) {
                EXPECT_EQ(ends[i].err, "");
                continue;
            }
            ++refused;
            EXPECT_EQ(ends[i].status, 1) << ends[i].out << ends[i].err;
            EXPECT_EQ(ends[i].out, "") << "the refused job changed something";
            // The holder is named, unless it was done by the time it was asked.
            const std::string holder = ": varnholt-cli (Prozess " + std::to_string(pids[1 - i]) + ").\n";
            bool told = false;
            // A game folder, or the folder of the activation record, which one job at a time writes.
            for (const std::string& folder : {box.dir.str("game"), box.dir.str("install"), box.dir.str()}) {
                const std::string start = "varnholt-cli: Ein anderer Vorgang arbeitet bereits in " + folder;
                named += ends[i].err == start + holder;
                told = told || ends[i].err == start + holder || ends[i].err == start + ".\n";
            }
            EXPECT_TRUE(told) << ends[i].err;
        }
        EXPECT_LE(refused, 1);
        for (const char* game : {"game", "install"})
            EXPECT_EQ(test::lost_files(box.dir.path() / game, originals[game]), std::vector<std::string>{}) << game;
        return refused == 1;
    }

    void expect_all_given_back() {
        const CliRun last = box.run({"deactivate", "--all"});
        EXPECT_EQ(last.status, 0) << last.out << last.err;
        for (const char* game : {"game", "install"}) EXPECT_EQ(test::read_tree(box.dir.path() / game), trees[game]);
    }

    static constexpr int rounds = 30;
    int named = 0;  // refusals that named the job that held the folder
    CliSandbox box;
    std::map<std::string, test::FileContents> originals;
    std::map<std::string, Tree> trees;
};

TEST_F(ConcurrentJobs, TwoDeactivationsLoseNothing) {
    int refusals = 0;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        ASSERT_EQ(box.run({"activate", "--all"}).status, 0);
        refusals += race({"deactivate", "--all"}, {"deactivate", "--all"});
        expect_all_given_back();
    }
    std::printf("two deactivations at once: the second refused in %d of %d rounds, the holder named %d times\n",
                refusals, rounds, named);
    EXPECT_GT(named, 0);
}

TEST_F(ConcurrentJobs, AnActivationAndADeactivationLoseNothing) {
    int refusals = 0;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        ASSERT_EQ(box.run({"activate", "--all"}).status, 0);
        refusals += round % 2 == 0 ? race({"activate", "--all"}, {"deactivate", "--all"})
                                   : race({"deactivate", "--all"}, {"activate", "--all"});
        expect_all_given_back();
    }
    std::printf("activation and deactivation at once: one refused in %d of %d rounds, the holder named %d times\n",
                refusals, rounds, named);
    EXPECT_GT(named, 0);
}

}  // namespace
}  // namespace varnholt
