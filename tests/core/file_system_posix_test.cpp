// The POSIX backend on the real file system.
#ifndef _WIN32

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "platform/file_system.h"
#include "platform/forwarding_file_system.h"
#include "temp_dir.h"

namespace varnholt {
namespace {

using test::read_tree;
using test::TempDir;
using test::write_tree;

// Each test gets a fresh TempDir and the native backend. Paths go to the backend as Windows-style
// text with backslashes, while results are checked against the POSIX form from dir.str, so every
// test also checks that the backend turns backslashes back into slashes.
class PosixFileSystemTest : public ::testing::Test {
protected:
    FileSystem& fs = native_file_system();
    TempDir dir;
    // The Windows-style text of a path below the test folder.
    std::string win(const std::string& below) const {
        std::string s = dir.str(below);
        // Every '/' becomes '\', so a folder text such as /t/a/b is passed on as \t\a\b. Names
        // that already hold a backslash, like "file\\below", keep it.
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }
};

TEST_F(PosixFileSystemTest, LinkAwareTests) {
    // In write_tree's notation as used here, "name=text" is a file with that content, "name/" is a
    // folder, "a->b" is a symbolic link whose text is b, and a bare name is an empty file.
    // "broken" points at nothing.
    write_tree(dir.path(), {"file=xyz", "folder/", "to_file->file", "to_folder->folder", "broken->nowhere"});
    // The named pipe is neither a regular file nor a folder, so it checks that exists holds while
    // size_of stays empty.
    ASSERT_EQ(::mkfifo(dir.str("fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        // exists follows links while present looks at the entry itself, so "broken" is present but
        // does not exist. is_symlink and is_dir differ the same way: "to_folder" is both a link
        // and a folder.
        bool exists, present, is_symlink, is_dir;
        // A link to a regular file reports its target's size: "to_file" gives 3, from "xyz".
        std::optional<std::uint64_t> size;  // of a regular file only
    };
    const Case cases[] = {
        {"file", true, true, false, false, 3},
        {"folder", true, true, false, true, {}},
        {"to_file", true, true, true, false, 3},
        {"to_folder", true, true, true, true, {}},
        {"broken", false, true, true, false, {}},
        {"missing", false, false, false, false, {}},
        {"fifo", true, true, false, false, {}},
        {"file\\below", false, false, false, false, {}},
        {"folder/../file", true, true, false, false, 3},
    };
    for (const Case& c : cases) {
        // "file\\below" runs through a regular file and must be nothing at all. "folder/../file"
        // becomes "folder\..\file" and must resolve to "file" with its 3 bytes.
        const std::string p = win(c.name);
        EXPECT_EQ(fs.exists(p), c.exists) << c.name;
        EXPECT_EQ(fs.present(p), c.present) << c.name;
        EXPECT_EQ(fs.is_symlink(p), c.is_symlink) << c.name;
        EXPECT_EQ(fs.is_dir(p), c.is_dir) << c.name;
        EXPECT_EQ(fs.size_of(p), c.size) << c.name;
    }
    // A NUL would cut the path short at the kernel: "file\0x" must not be taken for "file".
    const std::string with_nul = win("file") + std::string("\0x", 2);
    EXPECT_FALSE(fs.exists(with_nul));
    EXPECT_FALSE(fs.present(with_nul));
    EXPECT_THROW(fs.rename_no_replace(with_nul, win("other")), FsError);
    EXPECT_THROW(fs.create_file_symlink(win("link"), with_nul), FsError);
    // The refused link creation must leave no entry behind at "link".
    EXPECT_FALSE(fs.present(win("link")));
}

TEST_F(PosixFileSystemTest, ListsInTheDirectorysOwnOrderWithKinds) {
    write_tree(dir.path(), {"d/file", "d/sub/", "d/to_sub->sub", "d/to_file->file", "d/broken->nowhere"});
    const std::vector<DirEntry> entries = fs.list_dir(win("d"));
    std::vector<std::string> names;
    // directory_iterator gives the platform's own order. Comparing entry by entry below checks
    // that list_dir keeps that order and does not sort.
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "d"))
        names.push_back(e.path().filename().string());
    ASSERT_EQ(entries.size(), 5U);
    ASSERT_EQ(entries.size(), names.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[i]);
        // Only the real folder counts as folder, and only a link to a folder counts as
        // folder_link. A link to a file and the broken link are both reported as file.
        const EntryKind expected = entries[i].name == "sub"      ? EntryKind::folder
                                   : entries[i].name == "to_sub" ? EntryKind::folder_link
                                                                 : EntryKind::file;
        EXPECT_EQ(entries[i].kind, expected) << entries[i].name;
    }
    // Listing a regular file and listing a missing path are both errors, not empty lists.
    EXPECT_THROW(fs.list_dir(win("d\\file")), FsError);
    EXPECT_THROW(fs.list_dir(win("missing")), FsError);
}

TEST_F(PosixFileSystemTest, RenameNeverReplaces) {
    write_tree(dir.path(), {"a=new", "b=old", "c->nowhere"});
    EXPECT_THROW(fs.rename_no_replace(win("a"), win("b")), FsError);
    // The target "c" is a broken link, so the no-replace check must look at the entry itself, not
    // at what it points to.
    EXPECT_THROW(fs.rename_no_replace(win("a"), win("c")), FsError);
    // Both refused renames must leave every name and content as it was.
    EXPECT_EQ(read_tree(dir.path()), (test::Tree{"a=new", "b=old", "c->nowhere"}));
    // A free target is taken: "a" with its content "new" is now found at "d".
    fs.rename_no_replace(win("a"), win("d"));
    EXPECT_EQ(read_tree(dir.path()), (test::Tree{"b=old", "c->nowhere", "d=new"}));
    try {
        fs.rename_no_replace(win("b"), win("c"));
        FAIL() << "rename replaced a broken link";
    } catch (const FsError& e) {
        // The message carries the system's text for EEXIST, so the refusal comes from the rename
        // and not from a lookup that found nothing.
        EXPECT_NE(std::string(e.what()).find("File exists"), std::string::npos) << e.what();
    }
}

TEST_F(PosixFileSystemTest, LinksAreCreatedAndDeletedNotWhatTheyPointTo) {
    write_tree(dir.path(), {"mod/x.lua=mod", "game/"});
    // The link name comes first and its target second. read_symlink shows the stored text is the
    // target's full POSIX path, with the backslashes turned back.
    fs.create_file_symlink(win("game\\x.lua"), win("mod\\x.lua"));
    EXPECT_EQ(std::filesystem::read_symlink(dir.path() / "game/x.lua"), dir.path() / "mod/x.lua");
    // A second link at a taken name is refused, even though it is identical to the first.
    EXPECT_THROW(fs.create_file_symlink(win("game\\x.lua"), win("mod\\x.lua")), FsError);
    // remove_link refuses a regular file. The call at 114 then deletes only the link, and the
    // target survives in the tree below.
    EXPECT_THROW(fs.remove_link(win("mod\\x.lua")), FsError);
    fs.remove_link(win("game\\x.lua"));
    EXPECT_EQ(read_tree(dir.path()), (test::Tree{"game/", "mod/", "mod/x.lua=mod"}));
}

TEST_F(PosixFileSystemTest, LinkTextsAreReadAndOnlyOrdinaryFilesDeleted) {
    write_tree(dir.path(), {"mod/x.lua=mod", "game/x.lua->../mod/x.lua", "game/broken->nowhere", "game/f=f", "game/d/"});
    // read_link returns the stored text as it is: relative, unresolved and with forward slashes.
    EXPECT_EQ(fs.read_link(win("game\\x.lua")), "../mod/x.lua");
    EXPECT_EQ(fs.read_link(win("game\\broken")), "nowhere");
    // Not a link and nothing there are told apart by the error code.
    try {
        fs.read_link(win("game\\f"));
        ADD_FAILURE() << "read_link of a file";
    } catch (const FsError& e) {
        // EINVAL means the entry exists but is no link, matching readlink(2). ENOENT below means
        // nothing is there.
        EXPECT_EQ(e.code(), std::error_code(EINVAL, std::generic_category()));
    }
    try {
        fs.read_link(win("game\\missing"));
        ADD_FAILURE() << "read_link of nothing";
    } catch (const FsError& e) {
        EXPECT_EQ(e.code(), std::error_code(ENOENT, std::generic_category()));
    }
    // remove_file refuses a working link, a broken link, a folder and a missing name alike. Only
    // the ordinary file "f" is deleted.
    for (const char* refused : {"game\\x.lua", "game\\broken", "game\\d", "game\\missing"})
        EXPECT_THROW(fs.remove_file(win(refused)), FsError) << refused;
    fs.remove_file(win("game\\f"));
    EXPECT_EQ(read_tree(dir.path() / "game"), (test::Tree{"broken->nowhere", "d/", "x.lua->../mod/x.lua"}));
}

TEST_F(PosixFileSystemTest, TheCombinedStepTouchesNothingThatIsTheWrongKind) {
    write_tree(dir.path(), {"mod/x=mod", "game/file=game", "game/folder/", "game/broken->nowhere",
                            "game/link->../mod/x"});
    for (const char* taken : {"file", "folder", "broken", "link"}) {
        // Any taken name gives false rather than an error, and is left untouched. This includes
        // the broken link, which a follow-the-link check would see as free.
        EXPECT_FALSE(fs.create_file_symlink_if_free(win("game\\") + taken, win("mod\\x"))) << taken;
    }
    EXPECT_TRUE(fs.create_file_symlink_if_free(win("game\\free"), win("mod\\x")));
    // A parent that is a regular file is a failure, not a "taken" answer.
    EXPECT_THROW(fs.create_file_symlink_if_free(win("game\\file\\below"), win("mod\\x")), FsError);
    EXPECT_EQ(read_tree(dir.path() / "game"), (test::Tree{"broken->nowhere", "file=game", "folder/",
                                                          "free->" + dir.str("mod/x"), "link->../mod/x"}));
    EXPECT_EQ(read_tree(dir.path() / "mod"), (test::Tree{"x=mod"}));
}

TEST_F(PosixFileSystemTest, FailuresTellTheOperationThePathAndTheError) {
    write_tree(dir.path(), {"a=new", "b=old", "f"});
    struct Case {
        // call runs the one step that must fail. The other fields are what the thrown FsError must
        // report.
        std::function<void()> call;
        FsOperation operation;
        std::string path, other_path;
        int error;
        std::string what;
    };
    // The path as the caller gave it; the message names it as the system does.
    const std::string a = win("a");
    const std::string b = win("b");
    const Case cases[] = {
        {[&] { fs.rename_no_replace(a, b); }, FsOperation::rename, a, b, EEXIST,
         "Cannot rename '" + dir.str("a") + "' -> '" + dir.str("b") + "': File exists"},
        {[&] { fs.list_dir(win("missing")); }, FsOperation::list_folder, win("missing"), "", ENOENT,
         "Cannot list '" + dir.str("missing") + "': No such file or directory"},
        {[&] { fs.list_dir(win("f")); }, FsOperation::list_folder, win("f"), "", ENOTDIR,
         "Cannot list '" + dir.str("f") + "': Not a directory"},
        {[&] { fs.remove_link(a); }, FsOperation::remove_link, a, "", EINVAL,
         "Cannot delete link '" + dir.str("a") + "': Invalid argument"},
        {[&] { fs.create_file_symlink(b, a); }, FsOperation::create_link, b, "", EEXIST,
         "Cannot create link '" + dir.str("b") + "': File exists"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // ADD_FAILURE, unlike FAIL, does not return, so the remaining cases still run.
            ADD_FAILURE() << c.what;
        } catch (const FsError& e) {
            EXPECT_EQ(std::string(e.what()), c.what);
            EXPECT_EQ(e.operation(), c.operation) << c.what;
            EXPECT_EQ(e.path(), c.path) << c.what;
            EXPECT_EQ(e.other_path(), c.other_path) << c.what;
            EXPECT_EQ(e.code(), std::error_code(c.error, std::generic_category())) << c.what;
        }
    }
    // operation_name spells each operation in lower case with spaces, e.g. list_folder becomes
    // "list folder".
    EXPECT_STREQ(operation_name(FsOperation::rename), "rename");
    EXPECT_STREQ(operation_name(FsOperation::list_folder), "list folder");
}

// The folder steps on names, against the real disk: the backend's own, relative to the open
// folder and partly from its listing, and the default that joins paths, as a wrapper has it.
class PosixFolderStepsTest : public PosixFileSystemTest {
protected:
    // The wrapper forwards to fs, but open_folder on it gives the default steps that join each
    // name to the folder path.
    ForwardingFileSystem wrapper{fs};
    static constexpr const char* forms[] = {"backend", "joined"};

    std::unique_ptr<FolderSteps> open(const std::string& form, const std::string& folder) {
        // Both forms return FolderSteps that take bare names below the given folder.
        return form == "backend" ? fs.open_folder(folder) : wrapper.open_folder(folder);
    }
};

TEST_F(PosixFolderStepsTest, AnswerAsTheFullPathsDo) {
    write_tree(dir.path(), {"game/file=x", "game/file.orig=o", "game/folder/", "game/to_file->file",
                            "game/to_folder->folder", "game/broken->nowhere", "game/to_orig->file.orig"});
    const char* names[] = {"file", "file.orig", "folder", "to_file", "to_folder", "broken", "to_orig", "missing",
                           "folder\\file", "file\\below", "."};
    // Each form gets its own steps object, so a listing read by one cannot serve the other.
    for (const std::string form : forms) {
        const std::unique_ptr<FolderSteps> steps = open(form, win("game"));
        // Twice: the first answers may come before the listing is read, the second from it.
        for (int round = 0; round < 2; ++round) {
            for (const char* name : names) {
                const std::string path = win("game\\") + name;
                // Each answer must equal the path-based call on the joined path. This covers names
                // holding a separator ("folder\\file", "file\\below") and ".", which a listing of
                // the folder alone would not contain.
                EXPECT_EQ(steps->exists(name), fs.exists(path)) << form << " " << name;
                EXPECT_EQ(steps->present(name), fs.present(path)) << form << " " << name;
                EXPECT_EQ(steps->is_symlink(name), fs.is_symlink(path)) << form << " " << name;
            }
        }
        EXPECT_EQ(steps->read_link("broken"), "nowhere") << form;
        try {
            steps->read_link("file");
            ADD_FAILURE() << form;
        } catch (const FsError& e) {
            // The error names the full joined path in the caller's backslash form, not the bare
            // name.
            EXPECT_EQ(e.path(), win("game\\file")) << form;
            EXPECT_EQ(e.code(), std::error_code(EINVAL, std::generic_category())) << form;
        }
    }
    // A folder that is not there answers as its paths do, and fails as they do.
    for (const std::string form : forms) {
        // Opening a missing folder does not throw; the failures come only from the steps that need
        // it.
        const std::unique_ptr<FolderSteps> steps = open(form, win("nowhere"));
        EXPECT_FALSE(steps->present("file")) << form;
        EXPECT_THROW(steps->remove_link("file"), FsError) << form;
        EXPECT_THROW(steps->create_file_symlink("file", "x"), FsError) << form;
    }
}

TEST_F(PosixFolderStepsTest, NothingIsReplacedAndOnlyLinksAreDeleted) {
    // read_tree lists folders as entries too, so the expected tree names "game/" and
    // "game/folder/" explicitly.
    const test::Tree tree{"game/", "game/broken->nowhere", "game/file=game", "game/folder/", "game/folder/in=f",
                          "game/to_folder->folder"};
    for (const std::string form : forms) {
        // The tree is written again for each form because the end of the loop removes "game".
        write_tree(dir.path(), tree);
        const std::unique_ptr<FolderSteps> steps = open(form, win("game"));
        for (const char* taken : {"file", "broken", "folder"}) {
            try {
                steps->rename_no_replace("to_folder", taken);
                ADD_FAILURE() << form << " " << taken;
            } catch (const FsError& e) {
                EXPECT_EQ(e.operation(), FsOperation::rename);
                // rfind(prefix, 0) == 0 is a starts-with test. The system's text after ": " is
                // left unchecked, since a folder target may give a different error than a file or
                // a link.
                EXPECT_EQ(std::string(e.what()).rfind("Cannot rename '" + dir.str("game/to_folder") + "' -> '" +
                                                          dir.str("game/") + taken + "': ",
                                                      0),
                          0U)
                    << e.what();
            }
            EXPECT_THROW(steps->create_file_symlink(taken, "x"), FsError) << form << " " << taken;
            // The same taken names give false from the combined step rather than an error.
            EXPECT_FALSE(steps->create_file_symlink_if_free(taken, "x")) << form << " " << taken;
        }
        for (const char* not_a_link : {"file", "folder", "missing"}) {
            try {
                steps->remove_link(not_a_link);
                ADD_FAILURE() << form << " " << not_a_link;
            } catch (const FsError& e) {
                EXPECT_EQ(e.operation(), FsOperation::remove_link);
                // The path is the joined full path in caller form.
                EXPECT_EQ(e.path(), win("game\\") + not_a_link);
            }
            // A failed read is no look that a deletion may rest on.
            EXPECT_THROW(steps->read_link(not_a_link), FsError) << form << " " << not_a_link;
            // The failed read_link just before must not be taken as proof that the name is a link;
            // the deletion still checks and refuses.
            EXPECT_THROW(steps->remove_link(not_a_link), FsError) << form << " " << not_a_link;
        }
        // Nor is a read of another name, or one before a change.
        EXPECT_EQ(steps->read_link("broken"), "nowhere") << form;
        EXPECT_THROW(steps->remove_link("file"), FsError) << form;
        EXPECT_EQ(steps->read_link("broken"), "nowhere") << form;
        EXPECT_FALSE(steps->create_file_symlink_if_free("folder", "x")) << form;
        EXPECT_THROW(steps->remove_link("folder"), FsError) << form;
        // Every refused step above must have left the tree exactly as written.
        EXPECT_EQ(read_tree(dir.path()), tree) << form;

        // A link's text read, then the link deleted: the read was its look.
        EXPECT_EQ(steps->read_link("broken"), "nowhere") << form;
        // Deleting the broken link succeeds right after its text was read.
        steps->remove_link("broken");
        EXPECT_EQ(steps->read_link("to_folder"), "folder") << form;
        // Deleting "to_folder" removes the link only; the folder and its file "in" stay, as the
        // tree below shows.
        steps->remove_link("to_folder");
        EXPECT_EQ(read_tree(dir.path()), (test::Tree{"game/", "game/file=game", "game/folder/", "game/folder/in=f"}))
            << form;
        // Clears the folder so the next form starts from the same written tree.
        std::filesystem::remove_all(dir.path() / "game");
    }
}

TEST_F(PosixFolderStepsTest, AnswersFollowTheStepsOwnChanges) {
    for (const std::string form : forms) {
        write_tree(dir.path(), {"game/x.lua=game", "game/old->nowhere"});
        const std::unique_ptr<FolderSteps> steps = open(form, win("game"));
        // From here the steps' answers must come from the listing updated by their own changes.
        EXPECT_FALSE(steps->exists("x.lua.orig")) << form;  // the listing is read here
        steps->rename_no_replace("x.lua", "x.lua.orig");
        // The rename just freed "x.lua", so the combined step now succeeds.
        EXPECT_TRUE(steps->create_file_symlink_if_free("x.lua", win("mod\\x.lua")));
        steps->create_file_symlink("y.lua", win("mod\\y.lua"));
        steps->remove_link("old");
        const struct {
            const char* name;
            // Both link targets under mod do not exist, so the new links are present and symbolic
            // links but do not exist. "old" is gone entirely.
            bool exists, present, is_symlink;
        } after[] = {{"x.lua", false, true, true},
                     {"x.lua.orig", true, true, false},
                     {"y.lua", false, true, true},
                     {"old", false, false, false}};
        for (const auto& c : after) {
            EXPECT_EQ(steps->exists(c.name), c.exists) << form << " " << c.name;
            EXPECT_EQ(steps->present(c.name), c.present) << form << " " << c.name;
            EXPECT_EQ(steps->is_symlink(c.name), c.is_symlink) << form << " " << c.name;
        }
        // The stored link text is the POSIX form of the backslash target given.
        EXPECT_EQ(steps->read_link("x.lua"), dir.str("mod/x.lua"));
        steps->remove_link("x.lua");
        steps->rename_no_replace("x.lua.orig", "x.lua");
        // After the link is deleted and the original renamed back, "x.lua" is a regular file that
        // exists again.
        EXPECT_TRUE(steps->exists("x.lua")) << form;
        EXPECT_FALSE(steps->present("x.lua.orig")) << form;

        // What appears from elsewhere shows once a step runs into it.
        write_tree(dir.path(), {"game/z=other"});
        EXPECT_FALSE(steps->create_file_symlink_if_free("z", "x")) << form;
        // The failed combined step made the steps learn of "z", so the next answer is true.
        EXPECT_TRUE(steps->exists("z")) << form;
        // Only x.lua's content, the link y.lua and the new z remain. "old" was deleted and
        // x.lua.orig renamed away.
        EXPECT_EQ(read_tree(dir.path() / "game"),
                  (test::Tree{"x.lua=game", "y.lua->" + dir.str("mod/y.lua"), "z=other"}))
            << form;
        std::filesystem::remove_all(dir.path() / "game");
    }
}

// A listing kept for the next steps on the folder serves only while nothing changed the folder
// since: this object's own steps (kept in step), its changes by path, or another program's.
TEST_F(PosixFolderStepsTest, KeptListingsServeOnlyAnUnchangedFolder) {
    write_tree(dir.path(), {"game/a.lua=game", "game/b->nowhere"});
    // Turns keeping on for the native backend; it is turned off again before the test ends.
    fs.keep_listings(true);
    const auto look = [&](const std::string& name) {
        // Every look opens new steps, so its answers can only come from a kept listing or a fresh
        // read.
        const std::unique_ptr<FolderSteps> steps = fs.open_folder(win("game"));
        return std::make_pair(steps->present(name), steps->is_symlink(name));
    };
    {
        const std::unique_ptr<FolderSteps> steps = fs.open_folder(win("game"));
        EXPECT_FALSE(steps->present("c"));  // the listing is read here
        steps->remove_link("b");
        steps->create_file_symlink("c", "a.lua");
    }
    // The first steps, now gone, left their own deletion and link behind in the kept listing, and
    // new steps see both.
    EXPECT_EQ(look("b"), std::make_pair(false, false));
    EXPECT_EQ(look("c"), std::make_pair(true, true));
    // A change by path through the same backend must stop the kept listing from serving.
    fs.remove_link(win("game\\c"));
    EXPECT_EQ(look("c"), std::make_pair(false, false));
    // write_tree goes through the library, not the backend, standing for another program's change.
    write_tree(dir.path(), {"game/d=other"});
    EXPECT_EQ(look("d"), std::make_pair(true, false));
    // The removal also goes through std::filesystem, so a listing that still held "a.lua" would
    // answer wrongly here.
    std::filesystem::remove(dir.path() / "game/a.lua");
    EXPECT_EQ(look("a.lua"), std::make_pair(false, false));
    // Steps that only read, and read before other steps changed the folder, do not put their
    // older listing back.
    {
        const std::unique_ptr<FolderSteps> reader = fs.open_folder(win("game"));
        EXPECT_FALSE(reader->present("e"));
        const std::unique_ptr<FolderSteps> writer = fs.open_folder(win("game"));
        EXPECT_FALSE(writer->present("e"));
        // At the end of the scope writer is destroyed first, then reader. Without the rule above,
        // reader's older listing, which lacks "e", would be the one kept.
        writer->create_file_symlink("e", "d");
    }
    EXPECT_EQ(look("e"), std::make_pair(true, true));
    fs.keep_listings(false);
    // The link text is "d" exactly as given, relative and unchanged.
    EXPECT_EQ(read_tree(dir.path() / "game"), (test::Tree{"d=other", "e->d"}));
}

// Far more entries than one read of the folder's records holds: every one is listed once, with
// its kind, and the steps answer for every one from their listing as the full paths do.
TEST_F(PosixFolderStepsTest, LargeFoldersAreListedWhole) {
    test::Tree tree{"big/sub/"};
    // Each name is 101 to 104 bytes. i % 3 gives 0 for a file, 1 for a link to the folder "sub",
    // and 2 for a broken link, so every kind is spread across the listing.
    const std::string stem(100, 'n');
    for (int i = 0; i < 1500; ++i) {
        const std::string name = "big/" + stem + std::to_string(i);
        tree.push_back(i % 3 == 0 ? name + "=x" : i % 3 == 1 ? name + "->sub" : name + "->nowhere");
    }
    write_tree(dir.path(), tree);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "big"))
        names.push_back(e.path().filename().string());
    const std::vector<DirEntry> entries = fs.list_dir(win("big"));
    ASSERT_EQ(entries.size(), names.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[i]);
        const std::string path = win("big\\") + entries[i].name;
        // The expected kind comes from path calls: a plain folder gives folder, a link to a folder
        // gives folder_link, and everything else, including the broken links, gives file.
        const EntryKind expected = !fs.is_symlink(path) ? (fs.is_dir(path) ? EntryKind::folder : EntryKind::file)
                                   : fs.is_dir(path)    ? EntryKind::folder_link
                                                        : EntryKind::file;
        EXPECT_EQ(entries[i].kind, expected) << entries[i].name;
    }
    const std::unique_ptr<FolderSteps> steps = fs.open_folder(win("big"));
    EXPECT_FALSE(steps->present("missing"));  // the listing is read here
    // Index 1500 was never written, so absence is also checked against the listing.
    names.push_back(stem + "1500");
    for (const std::string& name : names) {
        const std::string path = win("big\\") + name;
        EXPECT_EQ(steps->present(name), fs.present(path)) << name;
        EXPECT_EQ(steps->exists(name), fs.exists(path)) << name;
        EXPECT_EQ(steps->is_symlink(name), fs.is_symlink(path)) << name;
    }
}

TEST_F(PosixFileSystemTest, FoldersWithParentsAndEmptyRemoval) {
    write_tree(dir.path(), {"file"});
    fs.create_dirs(win("a\\b\\c"));
    // Making an existing chain again is no error.
    fs.create_dirs(win("a\\b\\c"));
    // win turns the slashes into backslashes; what remains to check is the trailing separator.
    fs.create_dirs(win("a/b/d/"));
    EXPECT_THROW(fs.create_dirs(win("file")), FsError);
    // A regular file in place of a folder fails, whether as the last part or as a parent.
    EXPECT_THROW(fs.create_dirs(win("file\\x")), FsError);
    // A folder that still holds "c" and "d" is refused; only the empty "c" is removed.
    EXPECT_THROW(fs.remove_empty_dir(win("a\\b")), FsError);
    fs.remove_empty_dir(win("a\\b\\c"));
    EXPECT_EQ(read_tree(dir.path()), (test::Tree{"a/", "a/b/", "a/b/d/", "file"}));
}

TEST_F(PosixFileSystemTest, FilesAreRewrittenInPlaceByteForByte) {
    // The 18 bytes hold CRLF line ends, a NUL and 0xff. The explicit length keeps everything after
    // the NUL.
    const std::string bytes("{\r\n    \"a\": 1\r\n}\0\xff", 18);
    // The first content is longer than the second, so a rewrite that did not truncate would leave
    // trailing 'x' bytes that read_file would return.
    fs.write_file(win("f.json"), std::string(100, 'x'));
    struct stat before {};
    ASSERT_EQ(::stat(dir.str("f.json").c_str(), &before), 0);
    fs.write_file(win("f.json"), bytes);
    struct stat after {};
    ASSERT_EQ(::stat(dir.str("f.json").c_str(), &after), 0);
    // The same inode shows the file was rewritten in place, not replaced.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(fs.read_file(win("f.json")), bytes);
    EXPECT_THROW(fs.read_file(win("missing")), FsError);
    // write_file does not create a missing parent folder.
    EXPECT_THROW(fs.write_file(win("missing\\f"), "x"), FsError);
}

TEST_F(PosixFileSystemTest, ReplacedFilesAreNewFilesWithTheOldOnesPermissions) {
    const std::string bytes("{\r\n    \"a\": 1\r\n}\0\xff", 18);
    write_tree(dir.path(), {"f.json=old content", "real/g.json=old", "g.json->real/g.json", "h.json.tmp=left over"});
    ASSERT_EQ(::chmod(dir.str("f.json").c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(dir.str("f.json").c_str(), &before), 0);
    fs.replace_file(win("f.json"), bytes);
    struct stat after {};
    ASSERT_EQ(::stat(dir.str("f.json").c_str(), &after), 0);
    // The new content went into a separate file renamed over the old one, which gives a new inode.
    EXPECT_NE(before.st_ino, after.st_ino) << "written beside and renamed over, not in place";
    // The permission bits, 0640 here, are carried over to the new file.
    EXPECT_EQ(after.st_mode & 07777, 0640U);
    EXPECT_EQ(fs.read_file(win("f.json")), bytes);

    // Through the link "g.json" only the target real/g.json gets the new content, and g.json stays
    // a link.
    fs.replace_file(win("g.json"), "new");  // through the link, which stays
    // "h.json" did not exist, and the stale "h.json.tmp" is absent from the tree below.
    fs.replace_file(win("h.json"), "made");  // a temporary file left behind is taken over
    EXPECT_EQ(read_tree(dir.path()), (test::Tree{"f.json=" + bytes, "g.json->real/g.json", "h.json=made", "real/",
                                                 "real/g.json=new"}));

    EXPECT_THROW(fs.replace_file(win("missing\\f"), "x"), FsError);
    // "i.json.tmp" is a link to f.json. Writing through it would overwrite f.json, which 449
    // checks still holds its bytes.
    write_tree(dir.path(), {"i.json=keep", "i.json.tmp->f.json"});
    EXPECT_THROW(fs.replace_file(win("i.json"), "x"), FsError) << "a link at the temporary name is not followed";
    EXPECT_EQ(fs.read_file(win("i.json")), "keep");
    EXPECT_EQ(fs.read_file(win("f.json")), bytes);
}

TEST_F(PosixFileSystemTest, OnlyRegularFilesWithinTheLimitAreRead) {
    write_tree(dir.path(), {"f=12345", "empty", "to_f->f", "d/", "broken->nowhere"});
    ASSERT_EQ(::mkfifo(dir.str("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::size_t limit;
        std::string read;  // or the failure's condition
        std::errc error;
    };
    // A limit equal to the size passes (5 for "12345") and one less fails. A link to a regular
    // file is read, a zero limit reads an empty file, and the device, pipe, folder and broken link
    // each fail with their own code.
    const Case cases[] = {
        {win("f"), 5, "12345", {}},
        {win("to_f"), 5, "12345", {}},
        {win("empty"), 0, "", {}},
        {win("f"), 4, "", std::errc::file_too_large},
        {win("d"), 5, "", std::errc::is_a_directory},
        {win("fifo"), 5, "", std::errc::invalid_argument},  // refused at once: no writer is waited for
        {"/dev/zero", 5, "", std::errc::invalid_argument},
        {win("broken"), 5, "", std::errc::no_such_file_or_directory},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(fs.read_regular_file(c.path, c.limit), c.read) << c.path;
            // A successful read is only right for cases that expect no error.
            EXPECT_EQ(c.error, std::errc{}) << c.path << " was read";
        } catch (const FsError& e) {
            // make_error_code on errc gives the generic category, the same category the backend's
            // codes were compared in above.
            EXPECT_EQ(e.code(), std::make_error_code(c.error)) << c.path << ": " << e.what();
            EXPECT_EQ(e.operation(), FsOperation::read_file);
        }
    }
    // What the kernel gives without a size of its own is read up to the limit and no further.
    EXPECT_EQ(fs.read_regular_file("/proc/self/status", 1 << 20).substr(0, 5), "Name:");
    // The status text is longer than 10 bytes, so reading stops at the limit with an error instead
    // of returning a cut-off text.
    EXPECT_THROW(fs.read_regular_file("/proc/self/status", 10), FsError);
}

TEST_F(PosixFileSystemTest, AbsoluteAgainstTheWorkingDirectory) {
    const auto cwd = std::filesystem::current_path();
    // A path starting with a backslash is taken as absolute and returned unchanged.
    EXPECT_EQ(fs.absolute("\\srv\\mods"), "\\srv\\mods");
    // A relative path is joined to the working directory with a backslash, while the working
    // directory's own slashes stay as the platform gives them.
    EXPECT_EQ(fs.absolute("Mods\\A"), cwd.string() + "\\Mods\\A");
}

}  // namespace
}  // namespace varnholt

#endif
