/*
 * Tests RecordFile, the JSON record of active containers that a job keeps when it is set as
 * JobControl::journal. A job writes the record with its job flag set at the start, again after
 * each container, and once more at the end with the flag cleared. The tests also cover the
 * linked_since time kept for each active container, and how a record that cannot be used is
 * reported when opened. Depending on the fault, such a record may be moved aside and may make jobs
 * refuse. When the starting note cannot be written, the job is refused and nothing on disk
 * changes. Each test runs on disk and in memory.
 */
#include "mods/record_file.h"

#include <gtest/gtest.h>

#include "container_sandbox.h"
#include "faulty_file_system.h"
#include "fixture_folder.h"
#include "mods/link_job.h"

namespace varnholt {
namespace {

using test::ContainerSandbox;
using test::Tree;
using test::Where;

// A fixed clock handed to every RecordFile here, so anything the record derives from the time,
// such as a set-aside name, is known in advance.
std::string now() { return "2026-12-17 20:10:00"; }

// The record file in the sandbox's folder, and a job over it.
struct RecordedBox : ContainerSandbox {
    explicit RecordedBox(Where where) : ContainerSandbox(where) {}
    std::string path() const { return dir.str(RECORD_FILE); }
    // Each call builds a new RecordFile that reads whatever stands at the path at that moment, so
    // a second call shows what a later start of the program would find.
    RecordFile open(FileSystem& fs) { return RecordFile(fs, path(), "test", 42, now); }
    // Lists the containers through the given file system, wires the record in as the job's journal
    // and runs one job over the chosen containers, all in the same mode.
    JobOutcome run(FileSystem& fs, RecordFile& record, const std::vector<std::string>& containers, JobMode mode) {
        const ContainerList all = list(fs);
        JobControl control;
        control.journal = &record;
        return run_job(fs, host, all, entries_of(pick(all, containers), mode), control);
    }
    static std::vector<JobEntry> entries_of(const std::vector<const Container*>& chosen, JobMode mode) {
        std::vector<JobEntry> entries;
        for (const Container* c : chosen) entries.push_back({c, mode});
        return entries;
    }
};

class RecordFileTest : public ::testing::TestWithParam<Where> {};
VARNHOLT_ON_DISK_AND_IN_MEMORY(RecordFileTest);

TEST_P(RecordFileTest, AJobNotesWhatItDoesAtItsStartAfterEachContainerAndAtItsEnd) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    RecordedBox box(GetParam());
    box.write({"sg/A/a.lua=A", "sg/B/b.lua=B", "game/"});
    RecordFile record = box.open(box.fs());
    // Before any job has run there is no record file, so nothing is known yet.
    EXPECT_FALSE(record.known());
    // What the file holds each time a container begins.
    std::vector<std::string> seen;
    const auto read = [&] { return box.fs().read_file(box.path()); };
    const ContainerList all = box.list(box.fs());
    JobControl control;
    control.journal = &record;
    // A host of its own, so that each log line can trigger a read of the record file at the moment
    // it is logged; progress is ignored and read_pair gives empty texts.
    struct Host final : JobHost {
        std::function<void(const std::string&)> on_log;
        PairTexts texts;
        void log(const std::string& message, LogLevel) override { on_log(message); }
        void set_progress_maximum(int) override {}
        void set_progress_value(int) override {}
        PairTexts read_pair(PairId) override { return texts; }
    } host;
    // Only the per-container lines, such as "Link Mod: A", matter here. Each one records the
    // active names found in the file at that point, plus whether the job flag is set.
    host.on_log = [&](const std::string& message) {
        if (message.find(" Mod: ") == std::string::npos) return;
        const std::optional<ActivationRecord> now_recorded = parse_record(read()).record;
        // An ASSERT inside this lambda leaves only the lambda, but it still marks the test failed.
        ASSERT_TRUE(now_recorded) << message;
        std::string line = message + ":";
        for (const RecordedContainer& c : now_recorded->active) line += " " + c.name;
        line += now_recorded->job ? " (job)" : "";
        seen.push_back(line);
    };
    run_job(box.fs(), host, all, RecordedBox::entries_of(ContainerSandbox::pick(all, {"SavedGames/A", "SavedGames/B"}), JobMode::link),
            control);
    // When A begins, the start note is already there, with the job flag set and nothing active.
    // When B begins, the note written after A already lists A.
    EXPECT_EQ(seen, (std::vector<std::string>{"Link Mod: A: (job)", "Link Mod: B: A (job)"}));
    const ActivationRecord after = *parse_record(read()).record;
    // The closing note clears the job flag.
    EXPECT_FALSE(after.job);
    ASSERT_EQ(after.active.size(), 2U);
    EXPECT_EQ(after.active[0].name, "A");
    EXPECT_EQ(after.active[1].name, "B");
    EXPECT_TRUE(box.open(box.fs()).known());

    // No link of an active container is older than its linked_since: activated again, it keeps
    // the time of the job that made it active; deactivated and activated, it takes the new one's.
    ASSERT_TRUE(after.active[0].linked_since && after.active[1].linked_since);
    // A was linked before B in the same job, so its time is not later than B's.
    EXPECT_LE(*after.active[0].linked_since, *after.active[1].linked_since);
    // Runs a one-container job on A in the given mode. It returns A's linked_since when A ends up
    // last among the active entries, and nothing otherwise.
    const auto since_of_a = [&](JobMode last) {
        run_job(box.fs(), host, all, RecordedBox::entries_of(ContainerSandbox::pick(all, {"SavedGames/A"}), last), control);
        const ActivationRecord now_recorded = *parse_record(read()).record;
        return now_recorded.active.back().name == "A" ? now_recorded.active.back().linked_since : std::nullopt;
    };
    // Linking an already active A keeps the time it got from the first job.
    EXPECT_EQ(since_of_a(JobMode::link), after.active[0].linked_since);
    since_of_a(JobMode::unlink);
    // After an unlink, a new link takes a new time. value_or(0) makes a missing A fail the
    // comparison instead of throwing.
    EXPECT_GT(since_of_a(JobMode::link).value_or(0), *after.active[0].linked_since);
}

// The record file's entries in the sandbox: its own and one set aside.
Tree record_entries(const ContainerSandbox& box) {
    // The prefix match catches both the record file itself and any file set aside under a longer
    // name that starts with it.
    Tree out;
    for (const std::string& e : box.tree())
        if (e.rfind("varnholt-record.json", 0) == 0) out.push_back(e);
    return out;
}

// What is wrong with a record file is said once and changes nothing in the game folders.
TEST_P(RecordFileTest, ABadRecordIsSaidOnceAndChangesNoGameFile) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    // level and says describe the problem reported on opening; jobs_run and set_aside describe
    // what happens to the game file and to the record.
    const struct {
        const char* name;
        Tree record;  // what stands at the record's path
        LogLevel level;
        const char* says;     // the start of the problem's line
        bool jobs_run;        // whether a job may run with it
        bool set_aside;       // the file was moved to a name of its own
    } cases[] = {
        {"not JSON", {"varnholt-record.json={oops"}, LogLevel::warn, "Der Aktivierungsstand war beschädigt", true, true},
        {"JSON but no record", {"varnholt-record.json=[1, 2]"}, LogLevel::warn, "Der Aktivierungsstand war beschädigt", true,
         true},
        {"written by a newer version", {R"(varnholt-record.json={"format": 99, "active": []})"}, LogLevel::error,
         "Der Aktivierungsstand " , false, false},
        {"a folder", {"varnholt-record.json/"}, LogLevel::error, "Der Aktivierungsstand ", false, false},
        {"a pair this version does not know",
         {R"(varnholt-record.json={"format": 1, "active": [{"pair": "Elsewhere", "name": "X", "path": "/x", "destination": "/y"}]})"},
         LogLevel::warn, "Der Aktivierungsstand nennt 1 Einträge eines unbekannten Paares", true, false},
    };
    // Each case gets a fresh sandbox, so no case sees another's record or links.
    for (const auto& c : cases) {
        RecordedBox box(GetParam());
        box.write({"sg/A/a.lua=A", "game/a.lua=game"});
        box.write(c.record);
        // Taken before opening, so the refused cases can show afterwards that the record was left
        // exactly as found.
        const Tree record_before = record_entries(box);
        RecordFile record = box.open(box.fs());
        ASSERT_TRUE(record.problem()) << c.name;
        EXPECT_EQ(record.problem()->level, c.level) << c.name;
        // rfind with position 0 only matches at the start, which makes it a starts-with test on
        // the problem text.
        EXPECT_EQ(record.problem()->text.rfind(c.says, 0), 0U) << c.name << ": " << record.problem()->text;
        bool aside = false;
        for (const std::string& e : record_entries(box))
            aside = aside || e.rfind("varnholt-record.json.beschaedigt-20261217-201000", 0) == 0;
        EXPECT_EQ(aside, c.set_aside) << c.name;

        // The same RecordFile that reported the problem drives the job. Whether game/a.lua has
        // become a link shows whether the job was allowed to act.
        const JobOutcome outcome = box.run(box.fs(), record, {"SavedGames/A"}, JobMode::link);
        const bool linked = box.fs().is_symlink(box.dir.str("game/a.lua"));
        EXPECT_EQ(linked, c.jobs_run) << c.name;
        EXPECT_EQ(outcome.refused, c.jobs_run ? 0 : 1) << c.name;
        if (!c.jobs_run) {
            EXPECT_EQ(record_entries(box), record_before) << c.name << ": kept as it was";
        }
    }
}

TEST_P(RecordFileTest, AJobThatCannotNoteItsStartChangesNothing) {
    VARNHOLT_NEEDS_LINKS_IN(GetParam());
    RecordedBox box(GetParam());
    box.write({"sg/A/a.lua=A", "game/a.lua=game"});
    test::FaultyFileSystem fs(box.fs());
    // Every replace of the record file fails, so the job's starting note can never be written.
    fs.fail_on(test::FaultyFileSystem::Op::replace_file, RECORD_FILE);
    RecordFile record = box.open(fs);
    const Tree before = box.tree();
    const JobOutcome outcome = box.run(fs, record, {"SavedGames/A"}, JobMode::link);
    EXPECT_EQ(outcome.refused, 1);
    // The whole sandbox is unchanged, including game/a.lua, which stays a plain file.
    EXPECT_EQ(box.tree(), before);
    // The error about the record is the first line logged, so nothing was reported as done before
    // it.
    EXPECT_EQ(box.host.log_lines()[0].rfind("error: Fehler bei Aktivierungsstand: ", 0), 0U)
        << ::testing::PrintToString(box.host.log_lines());
}

}  // namespace
}  // namespace varnholt
