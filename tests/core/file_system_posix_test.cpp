// The POSIX backend on the real file system.
#ifndef _WIN32

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace varnholt {
namespace {

using test::read_tree;
using test::TempDir;
using test::write_tree;

class PosixFileSystemTest : public ::testing::Test {
protected:
    FileSystem& fs = native_file_system();
    TempDir dir;
    // The Windows-style text of a path below the test folder.
    std::string win(const std::string& below) const {
        std::string s = dir.str(below);
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }
};

TEST_F(PosixFileSystemTest, LinkAwareTests) {
    write_tree(dir.path(), {"file=x", "folder/", "to_file->file", "to_folder->folder", "broken->nowhere"});
    struct Case {
        const char* name;
        bool exists, present, is_symlink, is_dir;
    };
    const Case cases[] = {
        {"file", true, true, false, false},
        {"folder", true, true, false, true},
        {"to_file", true, true, true, false},
        {"to_folder", true, true, true, true},
        {"broken", false, true, true, false},
        {"missing", false, false, false, false},
        {"file\\below", false, false, false, false},
        {"folder/../file", true, true, false, false},
    };
    for (const Case& c : cases) {
        const std::string p = win(c.name);
        EXPECT_EQ(fs.exists(p), c.exists) << c.name;
        EXPECT_EQ(fs.present(p), c.present) << c.name;
        EXPECT_EQ(fs.is_symlink(p), c.is_symlink) << c.name;
        EXPECT_EQ(fs.is_dir(p), c.is_dir) << c.name;
    }
    // A NUL would cut the path short at the kernel: "file\0x" must not be taken for "file".
    const std::string with_nul = win("file") + std::string("\0x", 2);
    EXPECT_FALSE(fs.exists(with_nul));
    EXPECT_FALSE(fs.present(with_nul));
    EXPECT_THROW(fs.rename_no_replace(with_nul, win("other")), FsError);
    EXPECT_THROW(fs.create_file_symlink(win("link"), with_nul), FsError);
    EXPECT_FALSE(fs.present(win("link")));
}

TEST_F(PosixFileSystemTest, ListsInTheDirectorysOwnOrderWithKinds) {
    write_tree(dir.path(), {"d/file", "d/sub/", "d/to_sub->sub", "d/to_file->file", "d/broken->nowhere"});
    const std::vector<DirEntry> entries = fs.list_dir(win("d"));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "d"))
        names.push_back(e.path().filename().string());
    ASSERT_EQ(entries.size(), 5U);
    ASSERT_EQ(entries.size(), names.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[i]);
        const EntryKind expected = entries[i].name == "sub"      ? EntryKind::folder
                                   : entries[i].name == "to_sub" ? EntryKind::folder_link
                                                                 : EntryKind::file;
        EXPECT_EQ(entries[i].kind, expected) << entries[i].name;
    }
    EXPECT_THROW(fs.list_dir(win("d\\file")), FsError);
    EXPECT_THROW(fs.list_dir(win("missing")), FsError);
}

TEST_F(PosixFileSystemTest, RenameNeverReplaces) {
    write_tree(dir.path(), {"a=new", "b=old", "c->nowhere"});
    EXPECT_THROW(fs.rename_no_replace(win("a"), win("b")), FsError);
    EXPECT_THROW(fs.rename_no_replace(win("a"), win("c")), FsError);
    EXPECT_EQ(read_tree(dir.path()), (test::Tree{"a=new", "b=old", "c->nowhere"}));
    fs.rename_no_replace(win("a"), win("d"));
    EXPECT_EQ(read_tree(dir.path()), (test::Tree{"b=old", "c->nowhere", "d=new"}));
    try {
        fs.rename_no_replace(win("b"), win("c"));
        FAIL() << "rename replaced a broken link";
    } catch (const FsError& e) {
        EXPECT_NE(std::string(e.what()).find("File exists"), std::string::npos) << e.what();
    }
}

TEST_F(PosixFileSystemTest, LinksAreCreatedAndDeletedNotWhatTheyPointTo) {
    write_tree(dir.path(), {"mod/x.lua=mod", "game/"});
    fs.create_file_symlink(win("game\\x.lua"), win("mod\\x.lua"));
    EXPECT_EQ(std::filesystem::read_symlink(dir.path() / "game/x.lua"), dir.path() / "mod/x.lua");
    EXPECT_THROW(fs.create_file_symlink(win("game\\x.lua"), win("mod\\x.lua")), FsError);
    EXPECT_THROW(fs.remove_link(win("mod\\x.lua")), FsError);
    fs.remove_link(win("game\\x.lua"));
    EXPECT_EQ(read_tree(dir.path()), (test::Tree{"game/", "mod/", "mod/x.lua=mod"}));
}

TEST_F(PosixFileSystemTest, LinkTextsAreReadAndOnlyOrdinaryFilesDeleted) {
    write_tree(dir.path(), {"mod/x.lua=mod", "game/x.lua->../mod/x.lua", "game/broken->nowhere", "game/f=f", "game/d/"});
    EXPECT_EQ(fs.read_link(win("game\\x.lua")), "../mod/x.lua");
    EXPECT_EQ(fs.read_link(win("game\\broken")), "nowhere");
    // Not a link and nothing there are told apart by the error code.
    try {
        fs.read_link(win("game\\f"));
        ADD_FAILURE() << "read_link of a file";
    } catch (const FsError& e) {
        EXPECT_EQ(e.code(), std::error_code(EINVAL, std::generic_category()));
    }
    try {
        fs.read_link(win("game\\missing"));
        ADD_FAILURE() << "read_link of nothing";
    } catch (const FsError& e) {
        EXPECT_EQ(e.code(), std::error_code(ENOENT, std::generic_category()));
    }
    for (const char* refused : {"game\\x.lua", "game\\broken", "game\\d", "game\\missing"})
        EXPECT_THROW(fs.remove_file(win(refused)), FsError) << refused;
    fs.remove_file(win("game\\f"));
    EXPECT_EQ(read_tree(dir.path() / "game"), (test::Tree{"broken->nowhere", "d/", "x.lua->../mod/x.lua"}));
}

TEST_F(PosixFileSystemTest, TheCombinedStepsTouchNothingThatIsTheWrongKind) {
    write_tree(dir.path(), {"mod/x=mod", "game/file=game", "game/folder/", "game/broken->nowhere",
                            "game/link->../mod/x"});
    for (const char* taken : {"file", "folder", "broken", "link"}) {
        EXPECT_FALSE(fs.create_file_symlink_if_free(win("game\\") + taken, win("mod\\x"))) << taken;
    }
    EXPECT_TRUE(fs.create_file_symlink_if_free(win("game\\free"), win("mod\\x")));
    EXPECT_THROW(fs.create_file_symlink_if_free(win("game\\file\\below"), win("mod\\x")), FsError);

    for (const char* not_a_link : {"file", "folder", "missing"})
        EXPECT_FALSE(fs.remove_link_if_any(win("game\\") + not_a_link)) << not_a_link;
    EXPECT_TRUE(fs.remove_link_if_any(win("game\\broken")));
    EXPECT_TRUE(fs.remove_link_if_any(win("game\\link")));
    EXPECT_EQ(read_tree(dir.path() / "game"),
              (test::Tree{"file=game", "folder/", "free->" + dir.str("mod/x")}));
    EXPECT_EQ(read_tree(dir.path() / "mod"), (test::Tree{"x=mod"}));
}

TEST_F(PosixFileSystemTest, FailuresTellTheOperationThePathAndTheError) {
    write_tree(dir.path(), {"a=new", "b=old", "f"});
    struct Case {
        std::function<void()> call;
        FsOperation operation;
        std::string path, other_path;
        int error;
        std::string what;
    };
    const std::string a = win("a");
    const std::string b = win("b");
    const Case cases[] = {
        {[&] { fs.rename_no_replace(a, b); }, FsOperation::rename, a, b, EEXIST,
         "Cannot rename '" + a + "' -> '" + b + "': File exists"},
        {[&] { fs.list_dir(win("missing")); }, FsOperation::list_folder, win("missing"), "", ENOENT,
         "Cannot list '" + win("missing") + "': No such file or directory"},
        {[&] { fs.list_dir(win("f")); }, FsOperation::list_folder, win("f"), "", ENOTDIR,
         "Cannot list '" + win("f") + "': Not a directory"},
        {[&] { fs.remove_link(a); }, FsOperation::remove_link, a, "", EINVAL,
         "Cannot delete link '" + a + "': Invalid argument"},
        {[&] { fs.create_file_symlink(b, a); }, FsOperation::create_link, b, "", EEXIST,
         "Cannot create link '" + b + "': File exists"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what;
        } catch (const FsError& e) {
            EXPECT_EQ(std::string(e.what()), c.what);
            EXPECT_EQ(e.operation(), c.operation) << c.what;
            EXPECT_EQ(e.path(), c.path) << c.what;
            EXPECT_EQ(e.other_path(), c.other_path) << c.what;
            EXPECT_EQ(e.code(), std::error_code(c.error, std::generic_category())) << c.what;
        }
    }
    EXPECT_STREQ(operation_name(FsOperation::rename), "rename");
    EXPECT_STREQ(operation_name(FsOperation::list_folder), "list folder");
}

TEST_F(PosixFileSystemTest, FoldersWithParentsAndEmptyRemoval) {
    write_tree(dir.path(), {"file"});
    fs.create_dirs(win("a\\b\\c"));
    fs.create_dirs(win("a\\b\\c"));
    fs.create_dirs(win("a/b/d/"));
    EXPECT_THROW(fs.create_dirs(win("file")), FsError);
    EXPECT_THROW(fs.create_dirs(win("file\\x")), FsError);
    EXPECT_THROW(fs.remove_empty_dir(win("a\\b")), FsError);
    fs.remove_empty_dir(win("a\\b\\c"));
    EXPECT_EQ(read_tree(dir.path()), (test::Tree{"a/", "a/b/", "a/b/d/", "file"}));
}

TEST_F(PosixFileSystemTest, FilesAreRewrittenInPlaceByteForByte) {
    const std::string bytes("{\r\n    \"a\": 1\r\n}\0\xff", 18);
    fs.write_file(win("f.json"), std::string(100, 'x'));
    struct stat before {};
    ASSERT_EQ(::stat(dir.str("f.json").c_str(), &before), 0);
    fs.write_file(win("f.json"), bytes);
    struct stat after {};
    ASSERT_EQ(::stat(dir.str("f.json").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(fs.read_file(win("f.json")), bytes);
    EXPECT_THROW(fs.read_file(win("missing")), FsError);
    EXPECT_THROW(fs.write_file(win("missing\\f"), "x"), FsError);
}

TEST_F(PosixFileSystemTest, AbsoluteAgainstTheWorkingDirectory) {
    const auto cwd = std::filesystem::current_path();
    EXPECT_EQ(fs.absolute("\\srv\\mods"), "\\srv\\mods");
    EXPECT_EQ(fs.absolute("Mods\\A"), cwd.string() + "\\Mods\\A");
}

}  // namespace
}  // namespace varnholt

#endif
