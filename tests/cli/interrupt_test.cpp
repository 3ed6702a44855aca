// varnholt-cli stopped by SIGINT, SIGTERM or SIGHUP: a job finishes the current file's steps,
// says where it stopped and exits with the signal's status, losing no game file; a request
// that is there before the program's first instant counts too; a command that changes
// nothing ends at once, as the signal's default does. A reader that goes away ends nothing.
#include <signal.h>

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

// One container of 2000 files, every fourth over a game file.
test::Tree fixture() {
    test::Tree tree;
    for (int i = 0; i < 2000; ++i) {
        const std::string file = std::to_string(i / 100) + "/f" + std::to_string(i);
        tree.push_back("sg/M/" + file + "=mod");
        if (i % 4 == 0) tree.push_back("game/" + file + "=game " + file);
    }
    return tree;
}

std::string last_line(const std::string& out) {
    const std::size_t end = out.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const std::size_t start = out.rfind('\n', end);
    return out.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

class Interrupt : public ::testing::Test {
protected:
    Interrupt() : box(fixture()), originals(test::ordinary_files(box.dir.path() / "game")) {}

    void expect_nothing_lost() const {
        EXPECT_EQ(test::lost_files(box.dir.path() / "game", originals), std::vector<std::string>{});
    }

    CliSandbox box;
    test::FileContents originals;
};

TEST_F(Interrupt, AJobStopsAfterTheCurrentFileWithTheSignalsStatus) {
    const struct {
        int signal_number;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        for (const char* mode : {"activate", "deactivate"}) {
            CliProcess job(box.dir.str(), {mode, "M"});
            EXPECT_NE(job.read_line().find("Mod: M"), std::string::npos);
            job.signal(c.signal_number);
            const CliRun end = job.wait();
            EXPECT_EQ(end.status, c.status) << mode << " " << c.signal_number << "\n" << end.out << end.err;
            const std::string last = last_line(end.out);
            EXPECT_NE(last.find("Vorgang abgebrochen nach "), std::string::npos) << last;
            EXPECT_NE(last.find(" von 2000 Dateien."), std::string::npos) << last;
            expect_nothing_lost();
        }
    }
    EXPECT_EQ(box.run({"deactivate", "M"}).status, 0);
    EXPECT_EQ(test::ordinary_files(box.dir.path() / "game"), originals);
}

TEST_F(Interrupt, ARequestFromTheFirstInstantStopsAJobBeforeItsFirstFileAndRepairWhilePlanning) {
    // Only the activation record notes that a job began.
    const auto tree = [this] {
        std::vector<std::string> entries = test::read_tree(box.dir.path());
        std::erase_if(entries, [](const std::string& e) { return e.rfind("varnholt-record.json", 0) == 0; });
        return entries;
    };
    const std::vector<std::string> before = tree();
    const CliRun job = CliProcess(box.dir.str(), {"activate", "M"}, SIGTERM).wait();
    EXPECT_EQ(job.status, 143) << job.out << job.err;
    EXPECT_NE(last_line(job.out).find("Vorgang abgebrochen nach 0 von 2000 Dateien."), std::string::npos) << job.out;
    EXPECT_EQ(tree(), before);

    const CliRun repair = CliProcess(box.dir.str(), {"repair"}, SIGINT).wait();
    EXPECT_EQ(repair.status, 130) << repair.out << repair.err;
    EXPECT_EQ(repair.out, "Stopped.\n");
    EXPECT_EQ(tree(), before);
}

TEST_F(Interrupt, AJobWhoseReaderWentAwayRunsToItsEnd) {
    CliProcess job(box.dir.str(), {"activate", "M"});
    EXPECT_NE(job.read_line().find("Mod: M"), std::string::npos);
    job.close_output();
    const CliRun end = job.wait();
    EXPECT_EQ(end.status, 0) << end.err;
    const CliRun verify = box.run({"verify", "M"});
    EXPECT_EQ(verify.status, 0) << verify.out;
    EXPECT_NE(verify.out.find("2000 linked"), std::string::npos) << verify.out;
}

TEST_F(Interrupt, ACommandThatChangesNothingEndsAtOnce) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"verify"}, {"conflicts"}, {"activate", "--dry-run", "M"}, {"repair", "--dry-run"}}) {
        const CliRun end = CliProcess(box.dir.str(), args, SIGHUP).wait();
        EXPECT_EQ(end.status, 128 + SIGHUP) << args[0];  // ended by the signal itself
        EXPECT_EQ(end.out, "") << args[0];
    }
}

}  // namespace
}  // namespace varnholt
