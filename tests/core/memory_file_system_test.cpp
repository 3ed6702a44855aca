// The file system in memory that the job's cases also run on: where it could hide a fault of
// the code under test by answering otherwise than a disk.
#include "memory_file_system.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <system_error>

#include <gtest/gtest.h>

#include "fixture_folder.h"
#include "fixture_tree.h"

namespace varnholt {
namespace {

using test::FixtureFolder;
using test::MemoryFileSystem;
using test::Tree;
using test::Where;

// The error code that `call` fails with; an empty one when it does not fail.
std::error_code failure_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const FsError& e) {
        // A FsError with an empty code would read as "no failure" to the callers, so it is flagged
        // here.
        EXPECT_TRUE(e.code()) << e.what() << ": no error code";
        return e.code();
    }
    // An empty code never equals an expected errc, so a call that wrongly succeeds fails the
    // comparison.
    return {};
}

// Gives each test a fresh memory file system with a tree under C:\m. The tree holds d/f with "x",
// the empty folder d/sub, links to that file and that folder, an absolute link, a broken link and
// a two-link loop.
class MemoryFileSystemTest : public ::testing::Test {
protected:
    MemoryFileSystemTest() {
        test::write_tree(fs, "C:\\m", {"d/f=x", "d/sub/", "to_file->d/f", "to_dir->d", "abs->C:/m/d/f", "broken->nowhere",
                                       "loop->loop2", "loop2->loop"});
    }
    // Reads the whole tree back in the same notation as write_tree takes, so a test can compare
    // states by value.
    Tree tree() { return test::read_tree(fs, "C:\\m"); }

    MemoryFileSystem fs;
};

// exists and is_dir follow links, so a broken or looping link is not there for them; present and
// is_symlink look at the entry itself. A path below a file or below a broken link is absent to all
// four tests.
TEST_F(MemoryFileSystemTest, LinksAreFollowedByTheTestsThatFollowAndNotByTheOthers) {
    struct Case {
        const char* path;
        bool exists, present, is_symlink, is_dir;
    };
    const Case cases[] = {
        {"C:\\m\\to_file", true, true, true, false},
        {"C:\\m\\to_dir", true, true, true, true},
        {"C:/m/to_dir/f", true, true, false, false},  // through a link to a folder
        {"C:\\m\\abs", true, true, true, false},
        {"C:\\m\\broken", false, true, true, false},
        {"C:\\m\\loop", false, true, true, false},
        {"C:\\m\\d\\f\\below", false, false, false, false},
        {"C:\\m\\broken\\below", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs.exists(c.path), c.exists) << c.path;
        EXPECT_EQ(fs.present(c.path), c.present) << c.path;
        EXPECT_EQ(fs.is_symlink(c.path), c.is_symlink) << c.path;
        EXPECT_EQ(fs.is_dir(c.path), c.is_dir) << c.path;
    }
    EXPECT_EQ(fs.read_file("C:\\m\\to_dir\\f"), "x");
    EXPECT_EQ(fs.read_link("C:\\m\\abs"), "C:/m/d/f") << "the text as it was made";
    // A loop must end in too_many_symbolic_link_levels rather than in a read that never returns.
    EXPECT_EQ(failure_of([&] { fs.read_file("C:\\m\\loop"); }), std::errc::too_many_symbolic_link_levels);

    // The comparison is exact, so list_dir must give the entries in name order. Only a link that
    // reaches a folder is a folder_link; a broken link and the loop links are listed as files.
    const std::vector<DirEntry> entries = fs.list_dir("C:\\m");
    std::vector<std::pair<std::string, EntryKind>> listed;
    for (const DirEntry& e : entries) listed.emplace_back(e.name, e.kind);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, EntryKind>>{{"abs", EntryKind::file},
                                                                       {"broken", EntryKind::file},
                                                                       {"d", EntryKind::folder},
                                                                       {"loop", EntryKind::file},
                                                                       {"loop2", EntryKind::file},
                                                                       {"to_dir", EntryKind::folder_link},
                                                                       {"to_file", EntryKind::file}}));
}

// The tree is taken once before all cases, so each case must also leave the state that the later
// cases start from.
TEST_F(MemoryFileSystemTest, RefusalsChangeNothing) {
    const Tree before = tree();
    struct Case {
        const char* name;
        std::function<void()> call;
        std::errc error;
    };
    // rename_no_replace refuses any existing target, even a broken link, and a move into the
    // folder's own subtree. remove_link and remove_file each refuse the other's kind. In the NUL
    // case the explicit length of 9 keeps the NUL after "f" in the path, where a plain literal
    // would end at it.
    const Case cases[] = {
        {"rename onto a file", [&] { fs.rename_no_replace("C:\\m\\to_file", "C:\\m\\d\\f"); }, std::errc::file_exists},
        {"rename onto a folder", [&] { fs.rename_no_replace("C:\\m\\d\\f", "C:\\m\\d\\sub"); }, std::errc::file_exists},
        {"rename onto a broken link", [&] { fs.rename_no_replace("C:\\m\\d\\f", "C:\\m\\broken"); }, std::errc::file_exists},
        {"rename of nothing", [&] { fs.rename_no_replace("C:\\m\\missing", "C:\\m\\new"); },
         std::errc::no_such_file_or_directory},
        {"rename into a missing folder", [&] { fs.rename_no_replace("C:\\m\\d\\f", "C:\\m\\missing\\f"); },
         std::errc::no_such_file_or_directory},
        {"rename of a folder into itself", [&] { fs.rename_no_replace("C:\\m\\d", "C:\\m\\d\\sub\\d"); },
         std::errc::invalid_argument},
        {"remove_link on a file", [&] { fs.remove_link("C:\\m\\d\\f"); }, std::errc::invalid_argument},
        {"remove_link on a folder", [&] { fs.remove_link("C:\\m\\d"); }, std::errc::invalid_argument},
        {"remove_link on nothing", [&] { fs.remove_link("C:\\m\\missing"); }, std::errc::no_such_file_or_directory},
        {"remove_file on a link", [&] { fs.remove_file("C:\\m\\to_file"); }, std::errc::invalid_argument},
        {"remove_file on a folder", [&] { fs.remove_file("C:\\m\\d\\sub"); }, std::errc::is_a_directory},
        {"read_link on a file", [&] { fs.read_link("C:\\m\\d\\f"); }, std::errc::invalid_argument},
        {"list_dir of a file", [&] { fs.list_dir("C:\\m\\d\\f"); }, std::errc::not_a_directory},
        {"list_dir of a broken link", [&] { fs.list_dir("C:\\m\\broken"); }, std::errc::no_such_file_or_directory},
        {"remove_empty_dir of a folder with an entry", [&] { fs.remove_empty_dir("C:\\m\\d"); },
         std::errc::directory_not_empty},
        {"remove_empty_dir of a link to a folder", [&] { fs.remove_empty_dir("C:\\m\\to_dir"); },
         std::errc::not_a_directory},
        {"create_dirs through a file", [&] { fs.create_dirs("C:\\m\\d\\f\\new"); }, std::errc::not_a_directory},
        {"create_dirs at a broken link", [&] { fs.create_dirs("C:\\m\\broken"); }, std::errc::not_a_directory},
        {"a link where a broken link is", [&] { fs.create_file_symlink("C:\\m\\broken", "d\\f"); }, std::errc::file_exists},
        {"write_file to a folder", [&] { fs.write_file("C:\\m\\d", "y"); }, std::errc::is_a_directory},
        {"a path with a NUL", [&] { fs.write_file(std::string("C:\\m\\d\\f\0x", 9), "y"); }, std::errc::invalid_argument},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failure_of(c.call), c.error) << c.name;
        EXPECT_EQ(tree(), before) << c.name;
    }
    // The _if_free form reports the taken name with false instead of throwing, and it too must
    // leave the tree unchanged.
    EXPECT_FALSE(fs.create_file_symlink_if_free("C:\\m\\broken", "d\\f"));
    EXPECT_EQ(tree(), before);
}

TEST_F(MemoryFileSystemTest, ChangesGoWhereThePathLeads) {
    // The folder moves with all its entries; links that named d keep their text and now lead
    // nowhere.
    fs.rename_no_replace("C:\\m\\d", "C:\\m\\e");  // a folder with its entries
    fs.remove_link("C:\\m\\broken");               // the link, not what it names
    fs.remove_link("C:\\m\\to_file");
    // Forward slashes and a trailing separator are accepted, and every missing level is made; the
    // next call on a folder that is already there is no error.
    fs.create_dirs("C:/m/e/sub/deeper/");
    fs.create_dirs("C:\\m\\e\\sub");
    fs.remove_empty_dir("C:\\m\\e\\sub\\deeper");
    // Links are stored as text, so abs and to_dir still name the old folder d.
    EXPECT_EQ(tree(), (Tree{"abs->C:/m/d/f", "e/", "e/f=x", "e/sub/", "loop->loop2", "loop2->loop", "to_dir->d"}));
    // The link to the folder now leads nowhere: nothing can be made through it.
    EXPECT_EQ(failure_of([&] { fs.write_file("C:\\m\\to_dir\\f", "through"); }), std::errc::no_such_file_or_directory);
    fs.create_file_symlink("C:\\m\\l", "nowhere");
    // A broken link is followed when writing, so the file is made at its target, taken relative to
    // the link's folder C:\m.
    fs.write_file("C:\\m\\l", "made");  // through a broken link, as opening for writing does
    EXPECT_EQ(fs.read_file("C:\\m\\nowhere"), "made");
}

// absolute resolves a relative path against C:\work, gives a rooted path without a drive the drive
// C, and keeps a path that has a drive.
TEST_F(MemoryFileSystemTest, PathsAreWindowsTextsWithAWorkingDirectoryOnC) {
    EXPECT_EQ(fs.absolute("x\\y"), "C:\\work\\x\\y");
    EXPECT_EQ(fs.absolute("\\Mods\\A"), "C:\\Mods\\A");
    EXPECT_EQ(fs.absolute("D:\\Mods"), "D:\\Mods");
    // The working folder is not made on its own; the write below would fail without it.
    fs.create_dirs("C:\\work");
    fs.write_file("here.txt", "1");
    EXPECT_EQ(fs.read_file("C:\\work\\here.txt"), "1");
    // "/" is the root of C, "." is dropped and ".." removes "d" from the text before any lookup,
    // because C:\work\d does not exist.
    EXPECT_EQ(fs.read_file("/work/./d/../here.txt"), "1") << "\"/\", \".\" and \"..\" as Windows takes them";
    EXPECT_FALSE(fs.exists("C:\\WORK\\here.txt")) << "names compare byte for byte";
    // Roots need no creating: any drive or share root is a folder, and it lists empty.
    EXPECT_TRUE(fs.is_dir("D:\\")) << "every root is there";
    EXPECT_TRUE(fs.list_dir("D:\\").empty());
    EXPECT_EQ(fs.list_dir("\\\\server\\share").size(), 0U);
}

#ifndef _WIN32
// The memory file system is meant to answer as the POSIX backend: the same tree on both, and
// every operation on every kind of entry, compared answer by answer and error by error.
TEST(MemoryFileSystem, AnswersAsThePosixBackendDoes) {
    // Each "@" is replaced by laid_out with the fixture folder's generic path, so abs is absolute
    // in both places.
    const Tree tree{"d/f=x",     "d/sub/",          "d/up->../d/f", "to_file->d/f", "to_dir->d",
                    "abs->@/d/f", "broken->nowhere", "loop->loop2",  "loop2->loop",  "chain->to_dir"};
    // The paths cover each kind of entry: a folder, a file, a link through "..", links to a file
    // and to a folder, a path through a link, a chain, a broken link, a loop, and paths that are
    // missing or lie below a file, a broken link or a missing name.
    const std::vector<std::string> paths{"d",      "d/f",    "d/sub",     "d/up",         "to_file",
                                         "to_dir", "to_dir/f", "abs",     "broken",       "loop",
                                         "chain/sub", "missing", "d/f/below", "broken/below", "missing/below"};
    using Call = std::function<std::string(FileSystem&, const FixtureFolder&, const std::string&)>;
    // Wraps a change that returns nothing so that it answers "done"; every operation then yields a
    // string.
    const auto done = [](const std::function<void(FileSystem&, const FixtureFolder&, const std::string&)>& change) {
        return [change](FileSystem& fs, const FixtureFolder& dir, const std::string& p) {
            change(fs, dir, p);
            return std::string("done");
        };
    };
    struct Operation {
        const char* name;
        bool changes;  // on a fresh tree each time
        Call call;
    };
    const Operation operations[] = {
        {"tests", false,
         [](FileSystem& fs, const FixtureFolder&, const std::string& p) {
             // Four letters in the order e, p, l, d, with "-" for each false; broken gives "-pl-",
             // for example.
             return std::string{fs.exists(p) ? 'e' : '-', fs.present(p) ? 'p' : '-', fs.is_symlink(p) ? 'l' : '-',
                                fs.is_dir(p) ? 'd' : '-'};
         }},
        {"size_of", false,
         [](FileSystem& fs, const FixtureFolder&, const std::string& p) {
             const std::optional<std::uint64_t> size = fs.size_of(p);
             return size ? std::to_string(*size) : std::string("none");
         }},
        {"list_dir", false,
         [](FileSystem& fs, const FixtureFolder&, const std::string& p) {
             std::vector<std::string> names;
             for (const DirEntry& e : fs.list_dir(p)) names.push_back(e.name + ":" + std::to_string(static_cast<int>(e.kind)));
             // Sorted so that the answer does not depend on the order in which each backend lists
             // entries.
             std::sort(names.begin(), names.end());
             return ::testing::PrintToString(names);
         }},
        {"read_link", false, [](FileSystem& fs, const FixtureFolder&, const std::string& p) { return fs.read_link(p); }},
        {"resolved", false,
         [](FileSystem& fs, const FixtureFolder&, const std::string& p) {
             std::string text = fs.resolved(p);
             // Separators are made forward slashes so that a result written with either kind
             // compares equal.
             std::replace(text.begin(), text.end(), '\\', '/');
             return text;
         }},
        {"read_file", false, [](FileSystem& fs, const FixtureFolder&, const std::string& p) { return fs.read_file(p); }},
        {"write_file", true, done([](FileSystem& fs, const FixtureFolder&, const std::string& p) { fs.write_file(p, "new"); })},
        {"read_regular_file", false,
         [](FileSystem& fs, const FixtureFolder&, const std::string& p) { return fs.read_regular_file(p, 0); }},
        {"replace_file", true,
         done([](FileSystem& fs, const FixtureFolder&, const std::string& p) { fs.replace_file(p, "new"); })},
        {"remove_link", true, done([](FileSystem& fs, const FixtureFolder&, const std::string& p) { fs.remove_link(p); })},
        {"remove_file", true, done([](FileSystem& fs, const FixtureFolder&, const std::string& p) { fs.remove_file(p); })},
        {"remove_empty_dir", true,
         done([](FileSystem& fs, const FixtureFolder&, const std::string& p) { fs.remove_empty_dir(p); })},
        {"create_dirs", true, done([](FileSystem& fs, const FixtureFolder&, const std::string& p) { fs.create_dirs(p); })},
        {"create_file_symlink", true,
         done([](FileSystem& fs, const FixtureFolder&, const std::string& p) { fs.create_file_symlink(p, "d/f"); })},
        {"rename away", true, done([](FileSystem& fs, const FixtureFolder& dir, const std::string& p) {
             fs.rename_no_replace(p, dir.str("d/sub/moved"));
         })},
        {"rename onto", true, done([](FileSystem& fs, const FixtureFolder& dir, const std::string& p) {
             // Renames d/sub onto p, so every existing entry at p must be refused alike by both.
             fs.rename_no_replace(dir.str("d/sub"), p);
         })},
        {"create_new_file", true, done([](FileSystem& fs, const FixtureFolder&, const std::string& p) {
             // Written in two pieces and then finished, so both backends must join the writes into
             // "new".
             const std::unique_ptr<FileWriter> file = fs.create_new_file(p);
             file->write("ne");
             file->write("w");
             file->finish();
         })},
        {"open_file", false,
         [](FileSystem& fs, const FixtureFolder&, const std::string& p) {
             const std::unique_ptr<FileReader> file = fs.open_file(p);
             // Reads up to 8 bytes, seeks back and reads again; for d/f holding "x" the answer is
             // "1 x 1".
             std::string bytes(8, '\0');
             bytes.resize(file->read(bytes.data(), bytes.size()));
             file->seek(0);
             return std::to_string(file->size()) + " " + bytes + " " + std::to_string(file->read(bytes.data(), 8));
         }},
        {"create_folder", true, done([](FileSystem& fs, const FixtureFolder&, const std::string& p) { fs.create_folder(p); })},
        {"flush_tree", false, done([](FileSystem& fs, const FixtureFolder&, const std::string& p) { fs.flush_tree(p); })},
    };
    // Makes a fixture folder on disk or in memory and writes the tree into it, with the first "@"
    // of each entry replaced. A unique_ptr is returned because the folder lives on in the caller.
    const auto laid_out = [&](Where where) {
        auto dir = std::make_unique<FixtureFolder>(where);
        Tree expanded;
        for (std::string entry : tree) {
            if (const auto at = entry.find('@'); at != std::string::npos) entry.replace(at, 1, dir->generic());
            expanded.push_back(entry);
        }
        dir->write(expanded);
        return dir;
    };
    // Puts "@" back for the first occurrence of the folder's own path, so answers from the two
    // folders, which sit in different places, can compare equal.
    const auto unexpanded = [](std::string text, const FixtureFolder& dir) {
        if (const auto at = text.find(dir.generic()); at != std::string::npos) text.replace(at, dir.generic().size(), "@");
        return text;
    };
    // The answer or the error, and for a change the tree after it. The POSIX backend gives no
    // errno for a failed read (of a folder, say), so for read_file only the failure counts.
    const auto outcome = [&](const Operation& operation, const FixtureFolder& dir, const std::string& path) {
        std::string shown;
        try {
            // The path is made absolute inside the folder and run on that folder's own backend.
            shown = unexpanded(operation.call(dir.fs(), dir, dir.str(path)), dir);
        } catch (const FsError& e) {
            shown = std::string(operation.name) == "read_file" ? "error" : "error " + e.code().message();
        }
        // The tree is appended even after a failure, so a refused change that still altered the
        // tree shows up.
        if (operation.changes)
            for (const std::string& entry : dir.read()) shown += " | " + unexpanded(entry, dir);
        return shown;
    };
    // One folder of each kind serves every operation that changes nothing.
    const auto disk = laid_out(Where::disk);
    const auto memory = laid_out(Where::memory);
    for (const Operation& operation : operations)
        for (const std::string& path : paths) {
            if (!operation.changes) {
                EXPECT_EQ(outcome(operation, *memory, path), outcome(operation, *disk, path)) << operation.name << " " << path;
                continue;
            }
            // Each change gets a fresh pair of folders, so its effects cannot reach the next case.
            EXPECT_EQ(outcome(operation, *laid_out(Where::memory), path), outcome(operation, *laid_out(Where::disk), path))
                << operation.name << " " << path;
        }
}
#endif

}  // namespace
}  // namespace varnholt
