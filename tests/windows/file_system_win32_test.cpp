// The Windows backend on the real file system. Tests that need symbolic links or junctions
// skip under Wine, which has no faithful ones; everything else runs there for real.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "link_maker.h"
#include "native_links.h"
#include "platform/file_system.h"
#include "platform/utf16.h"
#include "platform/win_path.h"
#include "temp_dir.h"

namespace varnholt {
namespace {

using test::make_folder_link;
using test::make_junction;
using test::TempDir;

// Converts UTF-8 to UTF-16 and copies the units into a wstring, which holds 16-bit units on
// Windows. value() fails when the conversion gives nothing, so only valid UTF-8 is passed in.
std::wstring wide(const std::string& utf8) {
    const std::u16string s = utf16::from_utf8(utf8).value();
    return std::wstring(s.begin(), s.end());
}

// The inverse of wide, used for names read back from disk.
std::string narrow(const std::wstring& w) { return utf16::to_utf8(std::u16string(w.begin(), w.end())).value(); }

// Each test works in its own TempDir through the process's native file system. at() joins a name
// below that folder with Windows separators, so expectations can be written as full paths.
class Win32FileSystemTest : public ::testing::Test {
protected:
    FileSystem& fs = native_file_system();
    TempDir dir;

    std::string at(const std::string& below) const { return winpath::join(dir.str(), below); }

    // The names in a folder as the C++ library's own listing finds them on disk.
    static std::vector<std::string> names_on_disk(const std::string& folder) {
        std::vector<std::string> names;
        // The folder goes through wide() so that std::filesystem gets UTF-16, and names with ä or
        // the rocket are read exactly.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(wide(folder))))
            names.push_back(narrow(entry.path().filename().wstring()));
        return names;
    }

    // Only the names, in the order list_dir gave them, so that they can be compared with
    // names_on_disk.
    static std::vector<std::string> names(const std::vector<DirEntry>& entries) {
        std::vector<std::string> out;
        for (const DirEntry& e : entries) out.push_back(e.name);
        return out;
    }
};

// ä and the rocket beyond the Basic Multilingual Plane.
const std::string umlaut_name = "M\xC3\xA4" "ds";
const std::string emoji_name = "\xF0\x9F\x9A\x80 Start.lua";

// What a path resolves to is a plain full path: no long-path prefix, "." and ".." applied, the
// folders that are there in their own case (case is no difference to Windows), the rest as given.
TEST_F(Win32FileSystemTest, PathsResolveToTheFoldersTheyName) {
    fs.create_dirs(at("Mods\\Sub"));
    // The base is the resolved TempDir rather than dir.str(), so each expectation below is built
    // from the same resolved form.
    const std::string folder = fs.resolved(dir.str());
    // rfind at position 0 checks only for the prefix at the start. npos means the result does not
    // begin with the long-path prefix.
    EXPECT_EQ(folder.rfind("\\\\?\\", 0), std::string::npos) << folder;
    // Sub\.. goes back to Mods, and the missing part stays as given, so the result is
    // folder\Mods\missing\x.lua.
    EXPECT_EQ(fs.resolved(at("Mods\\Sub\\..\\.\\missing\\x.lua")), winpath::join(folder, "Mods\\missing\\x.lua"));
    // The existing folders take their case from disk, so MODS\sub resolves to Mods\Sub.
    EXPECT_EQ(fs.resolved(at("MODS\\sub")), winpath::join(folder, "Mods\\Sub"));
    // Forward slashes become backslashes, and the trailing separator is dropped.
    EXPECT_EQ(fs.resolved(at("Mods/Sub/")), winpath::join(folder, "Mods\\Sub"));
}

// A job's folder steps hold their folder open: nobody can move it away, and so put something
// else in its place, until they are done. Folder ids tell folders apart, however they are named.
TEST_F(Win32FileSystemTest, AFolderInWhichStepsRunCannotBeMovedAway) {
    fs.create_dirs(at("game\\Sub"));
    const std::optional<FolderId> sub = fs.folder_id(at("game\\Sub"));
    ASSERT_TRUE(sub);
    // The same folder reached through .. gives the same id. The parent and a missing folder give a
    // different id or none.
    EXPECT_EQ(fs.folder_id(at("game\\Sub\\..\\Sub")), sub);
    EXPECT_NE(fs.folder_id(at("game")), sub);
    EXPECT_FALSE(fs.folder_id(at("game\\missing")));
    {
        const std::unique_ptr<FolderSteps> steps = fs.open_folder(at("game\\Sub"));
        EXPECT_EQ(steps->id(), sub);
        // Steps opened on the parent name Sub by the same id as its full path does.
        EXPECT_EQ(fs.open_folder(at("game"))->subfolder_id("Sub"), sub);
        // Wine does not refuse to move a folder that a handle holds without sharing deletion.
        if (!test::why_no_real_links().empty())
            GTEST_SKIP() << "Wine moves a folder that is held open without the right to delete shared";
        // While steps still holds Sub open inside this block, the move must fail. Once the
        // unique_ptr is gone, the same move below succeeds, and the id follows the folder to its
        // new name.
        EXPECT_THROW(fs.rename_no_replace(at("game\\Sub"), at("game\\Away")), FsError);
    }
    fs.rename_no_replace(at("game\\Sub"), at("game\\Away"));
    EXPECT_EQ(fs.folder_id(at("game\\Away")), sub);
}

TEST_F(Win32FileSystemTest, ListsInThePlatformsOrderWithKindsAndExactNames) {
    fs.create_dirs(at(umlaut_name));
    // The names are created out of alphabetical order and in mixed case. Matching names_on_disk
    // therefore checks that the listing keeps the platform's order instead of sorting it.
    for (const std::string& name : {std::string("b.lua"), emoji_name, std::string("A.lua"), std::string("c")})
        fs.write_file(at(name), "x");
    fs.create_dirs(at("Z folder"));

    const std::vector<DirEntry> entries = fs.list_dir(dir.str());
    EXPECT_EQ(names(entries), names_on_disk(dir.str()));
    // Six entries in all: two folders and four files.
    ASSERT_EQ(entries.size(), 6U);
    for (const DirEntry& e : entries) {
        const bool folder = e.name == umlaut_name || e.name == "Z folder";
        EXPECT_EQ(e.kind, folder ? EntryKind::folder : EntryKind::file) << e.name;
    }
    // A new folder lists as empty, so the listing never includes the . and .. entries.
    EXPECT_TRUE(fs.list_dir(at(umlaut_name)).empty());
}

TEST_F(Win32FileSystemTest, ANameThatIsNoUtf16IsListedAloneAsUnnamable) {
    // Windows takes names that are any sequence of 16-bit units, a lone surrogate too.
    const std::wstring odd = wide(dir.str()) + L"\\odd" + wchar_t(0xD800) + L".lua";
    // The file is made directly with CreateFileW because no UTF-8 path can spell this name.
    // CREATE_NEW fails rather than open an existing file.
    const HANDLE h = CreateFileW(odd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this file system takes no name with a lone surrogate (Wine 8 refuses it); NTFS on real "
                        "Windows does, and this test runs there";
    CloseHandle(h);
    fs.write_file(at("a.lua"), "x");
    fs.create_dirs(at("Sub"));

    std::vector<DirEntry> entries = fs.list_dir(dir.str());
    // The entries are sorted by bytes so that the expectation does not depend on listing order.
    // 'S' (0x53) sorts before 'a' and 'o'.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& x, const DirEntry& y) { return x.name < y.name; });
    std::vector<std::pair<std::string, EntryKind>> listed;
    for (const DirEntry& e : entries) listed.emplace_back(e.name, e.kind);
    // The other entries as ever; the odd one shows U+FFFD for the surrogate.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, EntryKind>>{{"Sub", EntryKind::folder},
                                                                       {"a.lua", EntryKind::file},
                                                                       {"odd\xEF\xBF\xBD.lua", EntryKind::unnamable}}));
}

TEST_F(Win32FileSystemTest, ListingFailsForAFileOrAMissingFolder) {
    fs.write_file(at("x.lua"), "x");
    // Listing a file is an error, not an empty list.
    EXPECT_THROW(fs.list_dir(at("x.lua")), FsError);
    EXPECT_THROW(fs.list_dir(at("missing")), FsError);
}

TEST_F(Win32FileSystemTest, TestsAnswerForFilesFoldersAndNothing) {
    fs.write_file(at(emoji_name), "x");
    fs.create_dirs(at(umlaut_name));
    struct Case {
        std::string path;
        bool exists, is_dir;
    };
    // The trailing slash case checks that a folder named with a separator at the end still tests
    // as an existing folder.
    const Case cases[] = {
        {at(emoji_name), true, false},
        {at(umlaut_name), true, true},
        {at(umlaut_name + "/"), true, true},
        {at("missing"), false, false},
        {at("missing\\x"), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs.exists(c.path), c.exists) << c.path;
        // present and exists agree here because no links are involved. They differ for a broken
        // link, where present sees the link and exists follows it to nothing.
        EXPECT_EQ(fs.present(c.path), c.exists) << c.path;
        EXPECT_EQ(fs.is_dir(c.path), c.is_dir) << c.path;
        EXPECT_FALSE(fs.is_symlink(c.path)) << c.path;
        // Only files have a size, one byte each here from "x". Folders and missing paths give
        // nullopt.
        EXPECT_EQ(fs.size_of(c.path), c.exists && !c.is_dir ? std::optional<std::uint64_t>(1) : std::nullopt) << c.path;
    }
}

TEST_F(Win32FileSystemTest, TestsAnswerFalseAndNeverThrowWhereNoTestCanBeMade) {
    fs.write_file(at("file.lua"), "x");
    // The cases cover bad UTF-8, an encoded surrogate, an embedded NUL, a file used as a folder,
    // the wildcard and quote characters, and the bare long-path prefix. None of them can name a
    // real entry.
    const std::string cases[] = {
        "",
        at("bad\xC3("),                       // not UTF-8
        at("bad\xED\xA0\x80"),                // an encoded surrogate
        dir.str() + std::string("\0x", 2),    // NUL: would name the folder itself
        at("file.lua\\below"),                // a file as a folder
        at("wild*"),
        at("a\"b"),
        "\\\\?\\",
    };
    for (const std::string& path : cases) {
        // Every query must answer false here, or nullopt for size_of, and none may throw, however
        // the path fails.
        EXPECT_NO_THROW({
            EXPECT_FALSE(fs.exists(path)) << path;
            EXPECT_FALSE(fs.present(path)) << path;
            EXPECT_FALSE(fs.is_symlink(path)) << path;
            EXPECT_FALSE(fs.is_dir(path)) << path;
            EXPECT_FALSE(fs.size_of(path)) << path;
        });
    }
}

TEST_F(Win32FileSystemTest, OperationsOnPathsThatAreNoUtf8Fail) {
    const std::string bad = at("bad\xC3(");
    EXPECT_THROW(fs.write_file(bad, "x"), FsError);
    EXPECT_THROW(fs.create_dirs(bad), FsError);
    EXPECT_THROW(fs.list_dir(bad), FsError);
    EXPECT_THROW(fs.create_file_symlink(at("link"), "bad\xC3("), FsError);
    // An embedded NUL must fail, not be cut off to name the folder and write there.
    EXPECT_THROW(fs.write_file(dir.str() + std::string("\0x", 2), "x"), FsError);
    // No failed call may have left anything in the folder, including the link whose target text
    // was bad.
    EXPECT_TRUE(names_on_disk(dir.str()).empty());
}

TEST_F(Win32FileSystemTest, CreatesFoldersWithTheirParents) {
    // Mixed separators and a .. that cancels b: only ä\a\c\rocket is made, and b never is.
    const std::string deep = at(umlaut_name + "/a\\b/../c/\xF0\x9F\x9A\x80");
    fs.create_dirs(deep);
    EXPECT_TRUE(fs.is_dir(at(umlaut_name + "\\a\\c\\\xF0\x9F\x9A\x80")));
    EXPECT_FALSE(fs.present(at(umlaut_name + "\\a\\b")));
    EXPECT_NO_THROW(fs.create_dirs(deep));  // an existing folder is no failure
    // The TempDir itself also exists already and is accepted.
    EXPECT_NO_THROW(fs.create_dirs(dir.str()));
}

TEST_F(Win32FileSystemTest, CreatingFoldersFailsWhereAFileIsInTheWay) {
    fs.write_file(at("x.lua"), "keep");
    EXPECT_THROW(fs.create_dirs(at("x.lua")), FsError);
    // A file in the middle of a path blocks deeper folders too, and the file keeps its content.
    EXPECT_THROW(fs.create_dirs(at("x.lua\\below\\deeper")), FsError);
    EXPECT_EQ(fs.read_file(at("x.lua")), "keep");
}

TEST_F(Win32FileSystemTest, RenameNeverReplaces) {
    fs.write_file(at("x.lua"), "game");
    fs.write_file(at("taken"), "other");
    fs.create_dirs(at("folder"));

    EXPECT_THROW(fs.rename_no_replace(at("x.lua"), at("taken")), FsError);
    // Moving onto an existing folder fails as well, even an empty one, and leaves both sides as
    // they were.
    EXPECT_THROW(fs.rename_no_replace(at("x.lua"), at("folder")), FsError);
    EXPECT_EQ(fs.read_file(at("x.lua")), "game");
    EXPECT_EQ(fs.read_file(at("taken")), "other");
    EXPECT_TRUE(fs.list_dir(at("folder")).empty());

    fs.rename_no_replace(at("x.lua"), at("x.lua.orig"));
    EXPECT_FALSE(fs.present(at("x.lua")));
    EXPECT_EQ(fs.read_file(at("x.lua.orig")), "game");
    // Folders move the same way, to a non-ASCII name.
    fs.rename_no_replace(at("folder"), at(umlaut_name));  // folders too
    EXPECT_TRUE(fs.is_dir(at(umlaut_name)));
}

TEST_F(Win32FileSystemTest, RemovesOnlyEmptyFolders) {
    fs.create_dirs(at("full"));
    fs.write_file(at("full\\x.lua"), "keep");
    fs.create_dirs(at(umlaut_name));
    fs.write_file(at("file"), "keep");

    try {
        fs.remove_empty_dir(at("full"));
        // FAIL() returns from the test, so the checks below the catch run only when removal threw.
        FAIL() << "a folder with a file was removed";
    } catch (const FsError& e) {
        // The operation, the path and the system's own reason, in UTF-8.
        const std::string head = "Cannot remove folder '" + at("full") + "': ";
        const std::string what = e.what();
        // rfind(head, 0) == 0 means what() starts with head. The size check then requires some
        // reason text after it, and the last check requires that no newline ends it.
        EXPECT_EQ(what.rfind(head, 0), 0U) << what;
        EXPECT_GT(what.size(), head.size()) << what;
        EXPECT_NE(what.back(), '\n');
    }
    // A file is no folder to remove and keeps its content.
    EXPECT_THROW(fs.remove_empty_dir(at("file")), FsError);
    EXPECT_EQ(fs.read_file(at("full\\x.lua")), "keep");
    EXPECT_EQ(fs.read_file(at("file")), "keep");

    fs.remove_empty_dir(at(umlaut_name));
    EXPECT_FALSE(fs.present(at(umlaut_name)));
}

TEST_F(Win32FileSystemTest, RemovingALinkFailsForWhatIsNoLink) {
    fs.write_file(at("x.lua"), "keep");
    fs.create_dirs(at("folder"));
    EXPECT_THROW(fs.remove_link(at("x.lua")), FsError);
    EXPECT_THROW(fs.remove_link(at("folder")), FsError);
    // A missing path fails too instead of being treated as already removed.
    EXPECT_THROW(fs.remove_link(at("missing")), FsError);
    EXPECT_EQ(fs.read_file(at("x.lua")), "keep");
    EXPECT_TRUE(fs.is_dir(at("folder")));
}

TEST_F(Win32FileSystemTest, FailuresTellTheOperationThePathAndTheError) {
    fs.write_file(at("x.lua"), "game");
    fs.write_file(at("taken"), "other");
    try {
        fs.rename_no_replace(at("x.lua"), at("taken"));
        ADD_FAILURE() << "rename onto a file";
    } catch (const FsError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot rename '" + at("x.lua") + "' -> '" + at("taken") + "': ", 0), 0U)
            << e.what();
        EXPECT_EQ(e.operation(), FsOperation::rename);
        EXPECT_EQ(e.path(), at("x.lua"));
        EXPECT_EQ(e.other_path(), at("taken"));
        // The Windows code itself is kept in the system category, not mapped to a generic errc.
        EXPECT_EQ(e.code(), std::error_code(ERROR_ALREADY_EXISTS, std::system_category()));
    }
    // A missing folder and a file must both fail. Only the category and a non-zero value are
    // checked, so any Windows code passes.
    for (const std::string& folder : {at("missing"), at("x.lua")}) {
        try {
            fs.list_dir(folder);
            ADD_FAILURE() << folder;
        } catch (const FsError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Cannot list '" + folder + "': ", 0), 0U) << e.what();
            EXPECT_EQ(e.operation(), FsOperation::list_folder);
            EXPECT_EQ(e.path(), folder);
            EXPECT_EQ(e.code().category(), std::system_category());
            EXPECT_NE(e.code().value(), 0);
        }
    }
    // A path that no Windows path can give has no error code, but still its operation.
    try {
        fs.read_file(at("bad\xC3("));
        ADD_FAILURE() << "a path that is no UTF-8";
    } catch (const FsError& e) {
        EXPECT_EQ(e.operation(), FsOperation::read_file);
        EXPECT_EQ(e.path(), at("bad\xC3("));
        // An empty error_code converts to false.
        EXPECT_FALSE(e.code());
    }
}

// Here the folder steps are the default, which joins the names to the folder's path.
TEST_F(Win32FileSystemTest, FolderStepsAnswerAndFailAsTheFullPathsDo) {
    fs.write_file(at("x.lua"), "game");
    fs.write_file(at("taken"), "other");
    fs.create_dirs(at("folder"));
    const std::unique_ptr<FolderSteps> steps = fs.open_folder(dir.str());
    // folder\missing checks that a name with a separator is joined to the folder's path the same
    // way at() joins it.
    for (const char* name : {"x.lua", "taken", "folder", "missing", "folder\\missing"}) {
        EXPECT_EQ(steps->exists(name), fs.exists(at(name))) << name;
        EXPECT_EQ(steps->present(name), fs.present(at(name))) << name;
        EXPECT_EQ(steps->is_symlink(name), fs.is_symlink(at(name))) << name;
        // None of these is a link, so removal fails for every name, missing ones included.
        EXPECT_THROW(steps->remove_link(name), FsError) << name;
    }
    try {
        steps->rename_no_replace("x.lua", "taken");
        ADD_FAILURE() << "rename onto a file";
    } catch (const FsError& e) {
        // The error carries the full joined paths, not the bare names given to steps.
        EXPECT_EQ(e.path(), at("x.lua"));
        EXPECT_EQ(e.other_path(), at("taken"));
    }
    try {
        steps->remove_link("x.lua");
        ADD_FAILURE() << "removing a file as a link";
    } catch (const FsError& e) {
        EXPECT_EQ(e.operation(), FsOperation::remove_link);
        EXPECT_EQ(e.path(), at("x.lua"));
    }
    steps->rename_no_replace("x.lua", "x.lua.orig");
    EXPECT_FALSE(steps->present("x.lua"));
    EXPECT_EQ(fs.read_file(at("x.lua.orig")), "game");
    EXPECT_EQ(fs.read_file(at("taken")), "other");
}

TEST_F(Win32FileSystemTest, ReadsAndWritesExactBytes) {
    // CR LF, a lone LF, NUL and Ctrl-Z: a text-mode stream would change every one of them.
    const std::string bytes = std::string("{\r\n  \"a\": 1\n}\r\n\0\x1A\xFF", 18);
    fs.write_file(at(emoji_name), bytes);
    EXPECT_EQ(fs.read_file(at(emoji_name)), bytes);

    fs.write_file(at(emoji_name), "short");  // truncates the longer content
    EXPECT_EQ(fs.read_file(at(emoji_name)), "short");

    std::string big(200000, '\0');
    // i * 7 taken as a char repeats every 256 bytes and takes every byte value once in each run,
    // because 7 and 256 share no factor. A lost or shifted byte would therefore show.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    fs.write_file(at("big"), big);
    EXPECT_EQ(fs.read_file(at("big")), big);

    fs.write_file(at("empty"), "");
    EXPECT_EQ(fs.read_file(at("empty")), "");
    EXPECT_THROW(fs.read_file(at("missing")), FsError);
    // write_file makes no parent folders, so writing into a missing one fails.
    EXPECT_THROW(fs.write_file(at("missing\\x"), "x"), FsError);
}

TEST_F(Win32FileSystemTest, NewFilesAndFoldersNeverReplaceAnything) {
    const std::unique_ptr<FileWriter> file = fs.create_new_file(at(emoji_name));
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    // Written in two pieces to check that writes append. The file is read back only after
    // finish().
    file->write(big.substr(0, 1000));
    file->write(big.substr(1000));
    file->finish();
    EXPECT_EQ(fs.read_file(at(emoji_name)), big);

    const std::unique_ptr<FileReader> reader = fs.open_file(at(emoji_name));
    EXPECT_EQ(reader->size(), big.size());
    std::string piece(10, '\0');
    // The seek lands 5 bytes before the end. A 10-byte read returns only those 5, and the next
    // read returns 0.
    reader->seek(299995);
    piece.resize(reader->read(piece.data(), piece.size()));
    EXPECT_EQ(piece, big.substr(299995));
    EXPECT_EQ(reader->read(piece.data(), piece.size()), 0U);

    fs.create_folder(at(umlaut_name));
    EXPECT_TRUE(fs.is_dir(at(umlaut_name)));
    // Neither call replaces a taken name, whether a file or a folder stands there.
    for (const std::string& taken : {emoji_name, umlaut_name}) {
        EXPECT_THROW(fs.create_new_file(at(taken)), FsError) << taken;
        EXPECT_THROW(fs.create_folder(at(taken)), FsError) << taken;
    }
    EXPECT_THROW(fs.create_folder(at("missing\\below")), FsError);
    EXPECT_THROW(fs.create_new_file(at("missing\\below")), FsError);
    EXPECT_THROW(fs.open_file(at("missing")), FsError);
    EXPECT_EQ(fs.read_file(at(emoji_name)), big);
    try {
        fs.create_new_file(at(emoji_name));
    } catch (const FsError& e) {
        EXPECT_EQ(e.operation(), FsOperation::create_file);
        // Creating over a file reports ERROR_FILE_EXISTS, while the rename onto a file above
        // reports ERROR_ALREADY_EXISTS.
        EXPECT_EQ(e.code(), std::error_code(ERROR_FILE_EXISTS, std::system_category()));
    }

    // flush_tree must succeed on an existing tree and fail on a missing one.
    fs.flush_tree(dir.str());
    EXPECT_THROW(fs.flush_tree(at("missing")), FsError);
}

TEST_F(Win32FileSystemTest, RewritesAHiddenFileInPlace) {
    fs.write_file(at("varnholt.json"), "old content");
    ASSERT_TRUE(SetFileAttributesW(wide(at("varnholt.json")).c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Windows refuses to open a hidden file with CREATE_ALWAYS unless the hidden attribute is
    // asked for. The write must still work, replace the longer content and keep the file hidden.
    fs.write_file(at("varnholt.json"), "new");
    EXPECT_EQ(fs.read_file(at("varnholt.json")), "new");
    EXPECT_NE(GetFileAttributesW(wide(at("varnholt.json")).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);
}

TEST_F(Win32FileSystemTest, ReplacesWholeFilesKeepingThemHidden) {
    const std::string bytes = std::string("{\r\n  \"a\": 1\n}\r\n\0\x1A\xFF", 18);
    fs.write_file(at("varnholt.json"), "old content, longer than the new");
    ASSERT_TRUE(SetFileAttributesW(wide(at("varnholt.json")).c_str(), FILE_ATTRIBUTE_HIDDEN));
    // A stale .tmp beside the target must not stop the replacement, and it must be gone
    // afterwards.
    fs.write_file(at("varnholt.json.tmp"), "left by a writer that died");
    fs.replace_file(at("varnholt.json"), bytes);
    EXPECT_EQ(fs.read_file(at("varnholt.json")), bytes);
    EXPECT_NE(GetFileAttributesW(wide(at("varnholt.json")).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);
    EXPECT_FALSE(fs.present(at("varnholt.json.tmp")));

    // replace_file also creates a file that is not there yet.
    fs.replace_file(at(emoji_name), "new file");
    EXPECT_EQ(fs.read_file(at(emoji_name)), "new file");
    EXPECT_THROW(fs.replace_file(at("missing\\x"), "x"), FsError);
    ASSERT_TRUE(SetFileAttributesW(wide(at(emoji_name)).c_str(), FILE_ATTRIBUTE_READONLY));
    // A read-only target makes replace_file fail. The old content stays, and no .tmp is left
    // behind.
    EXPECT_THROW(fs.replace_file(at(emoji_name), "x"), FsError);
    EXPECT_EQ(fs.read_file(at(emoji_name)), "new file");
    EXPECT_FALSE(fs.present(at(emoji_name + ".tmp")));
    // Takes away the read-only attribute again before the test ends. The return value is not
    // checked.
    SetFileAttributesW(wide(at(emoji_name)).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FileSystemTest, ReadsOnlyRegularFilesWithinTheLimit) {
    fs.write_file(at("f"), "12345");
    fs.create_dirs(at("d"));
    EXPECT_EQ(fs.read_regular_file(at("f"), 5), "12345");
    // Returns the code of the FsError thrown, or an empty code when the read succeeds.
    const auto refusal = [&](const std::string& path, std::size_t limit) {
        try {
            fs.read_regular_file(path, limit);
        } catch (const FsError& e) {
            return e.code();
        }
        return std::error_code{};
    };
    // A 5-byte file with a limit of 4 is too large. The limit of 5 above shows that the limit is
    // inclusive.
    EXPECT_EQ(refusal(at("f"), 4), std::make_error_code(std::errc::file_too_large));
    EXPECT_EQ(refusal(at("d"), 5), std::make_error_code(std::errc::is_a_directory));
    // NUL is the device, not a regular file, and is refused as an invalid argument.
    EXPECT_EQ(refusal("NUL", 5), std::make_error_code(std::errc::invalid_argument));
    EXPECT_NE(refusal(at("missing"), 5), std::error_code{});
}

TEST_F(Win32FileSystemTest, HandlesPathsBeyond260Characters) {
    std::string deep = dir.str();
    std::vector<std::string> folders;
    // Folders are added until the path reaches 400 bytes, and each one is kept so it can be
    // removed later.
    while (deep.size() < 400) {
        deep = winpath::join(deep, umlaut_name + " long folder name " + std::to_string(folders.size()));
        folders.push_back(deep);
    }
    const std::string file = winpath::join(deep, emoji_name);
    // Measured in UTF-16 units, which is what the 260-character limit counts.
    ASSERT_GT(wide(file).size(), 300U);

    fs.create_dirs(deep);
    fs.write_file(file, "deep");
    EXPECT_EQ(fs.read_file(file), "deep");
    EXPECT_TRUE(fs.exists(file));
    EXPECT_TRUE(fs.present(file));
    EXPECT_TRUE(fs.is_dir(deep));
    ASSERT_EQ(fs.list_dir(deep).size(), 1U);
    EXPECT_EQ(fs.list_dir(deep)[0].name, emoji_name);
    fs.rename_no_replace(file, file + ".orig");
    EXPECT_EQ(fs.read_file(file + ".orig"), "deep");

    // Cleaned up here: the test program itself is not long-path aware.
    fs.rename_no_replace(file + ".orig", winpath::join(dir.str(), "back"));
    // Deepest first, because remove_empty_dir takes only empty folders.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) fs.remove_empty_dir(*it);
    EXPECT_FALSE(fs.present(folders.front()));
}

TEST_F(Win32FileSystemTest, RelativePathsResolveAgainstTheWorkingDirectory) {
    std::wstring previous(MAX_PATH * 4, L'\0');
    // When the path fits, GetCurrentDirectoryW returns its length without the terminating NUL, so
    // resize trims the buffer to the path.
    previous.resize(GetCurrentDirectoryW(static_cast<DWORD>(previous.size()), previous.data()));
    ASSERT_TRUE(SetCurrentDirectoryW(wide(dir.str()).c_str()));
    // Restore puts the previous working directory back when the test leaves, even through an early
    // return from a failed assertion.
    struct Restore {
        std::wstring path;
        ~Restore() { SetCurrentDirectoryW(path.c_str()); }
    } restore{previous};

    fs.create_dirs("sub/inner");
    fs.write_file("sub\\..\\rel.json", "{}");
    EXPECT_EQ(fs.read_file(at("rel.json")), "{}");
    EXPECT_TRUE(fs.is_dir(at("sub\\inner")));
    EXPECT_TRUE(fs.exists("rel.json"));
    EXPECT_EQ(winpath::normalise(fs.absolute("rel.json")), winpath::normalise(at("rel.json")));
    EXPECT_EQ(fs.absolute(at("rel.json")), at("rel.json"));  // absolute paths stay as they are
    // A rooted path without a drive takes the working directory's, so that no link text
    // depends on the drive of the folder that holds the link.
    EXPECT_EQ(fs.absolute("\\Mods\\A"), dir.str().substr(0, 2) + "\\Mods\\A");
}

// --- Links and junctions: real Windows only ---

TEST_F(Win32FileSystemTest, FileLinksAreLinksWithTheTextAsGiven) {
    VARNHOLT_NEEDS_REAL_LINKS();
    fs.create_dirs(at("mod\\sub"));
    fs.write_file(at("mod\\sub\\x.lua"), "mod file");
    fs.create_file_symlink(at("x.lua"), "mod/sub/x.lua");  // relative, "/" made "\"
    // The target does not exist. is_symlink and present see the link itself, while exists follows
    // it and finds nothing.
    fs.create_file_symlink(at("broken.lua"), "mod\\missing.lua");

    EXPECT_EQ(fs.read_file(at("x.lua")), "mod file");
    EXPECT_TRUE(fs.is_symlink(at("x.lua")));
    EXPECT_TRUE(fs.exists(at("x.lua")));
    EXPECT_FALSE(fs.is_dir(at("x.lua")));

    EXPECT_TRUE(fs.is_symlink(at("broken.lua")));
    EXPECT_TRUE(fs.present(at("broken.lua")));
    EXPECT_FALSE(fs.exists(at("broken.lua")));

    // Something present at the link's place: no link, nothing changed.
    fs.write_file(at("taken.lua"), "game file");
    EXPECT_THROW(fs.create_file_symlink(at("taken.lua"), "mod\\sub\\x.lua"), FsError);
    // A broken link also takes up its name, so a link cannot be created over it.
    EXPECT_THROW(fs.create_file_symlink(at("broken.lua"), "mod\\sub\\x.lua"), FsError);
    EXPECT_EQ(fs.read_file(at("taken.lua")), "game file");
    EXPECT_FALSE(fs.is_symlink(at("taken.lua")));
}

TEST_F(Win32FileSystemTest, LinkTextsAreReadAsGivenAndOnlyOrdinaryFilesDeleted) {
    VARNHOLT_NEEDS_REAL_LINKS();
    fs.create_dirs(at("mod"));
    fs.write_file(at("mod\\x.lua"), "mod file");
    fs.write_file(at("f.lua"), "game file");
    fs.create_file_symlink(at("relative.lua"), "mod/x.lua");
    fs.create_file_symlink(at("absolute.lua"), at("mod\\x.lua"));
    // The stored text comes back relative as given, with the slash turned into a backslash.
    EXPECT_EQ(fs.read_link(at("relative.lua")), "mod\\x.lua");
    EXPECT_EQ(fs.read_link(at("absolute.lua")), at("mod\\x.lua"));
    try {
        fs.read_link(at("f.lua"));
        ADD_FAILURE() << "read_link of a file";
    } catch (const FsError& e) {
        EXPECT_EQ(e.code(), std::error_code(ERROR_NOT_A_REPARSE_POINT, std::system_category()));
    }
    // remove_file refuses a link and a folder. Only the plain file goes, and the link's target
    // stays.
    EXPECT_THROW(fs.remove_file(at("relative.lua")), FsError);
    EXPECT_THROW(fs.remove_file(at("mod")), FsError);
    fs.remove_file(at("f.lua"));
    EXPECT_FALSE(fs.present(at("f.lua")));
    EXPECT_EQ(fs.read_file(at("mod\\x.lua")), "mod file");
}

TEST_F(Win32FileSystemTest, ListingTellsLinksToFoldersFromOtherLinks) {
    VARNHOLT_NEEDS_REAL_LINKS();
    fs.create_dirs(at("target"));
    fs.write_file(at("target\\x.lua"), "x");
    ASSERT_TRUE(make_folder_link(wide(at("c dir link")), wide(at("target"))));
    ASSERT_TRUE(make_folder_link(wide(at("d broken dir link")), wide(at("missing"))));
    ASSERT_TRUE(make_junction(wide(at("e junction")), wide(at("target"))));
    fs.create_file_symlink(at("a file link"), at("target\\x.lua"));
    fs.create_file_symlink(at("b file link to folder"), at("target"));
    fs.create_file_symlink(at("f broken file link"), at("missing"));

    // The kind follows the target. A link to a folder lists as folder_link, whether it was made as
    // a file link or a folder link. A broken folder link lists as a file, and a junction lists as
    // a plain folder.
    const std::map<std::string, EntryKind> expected = {
        {"target", EntryKind::folder},
        {"a file link", EntryKind::file},
        {"b file link to folder", EntryKind::folder_link},
        {"c dir link", EntryKind::folder_link},
        {"d broken dir link", EntryKind::file},
        {"e junction", EntryKind::folder},
        {"f broken file link", EntryKind::file},
    };
    const std::vector<DirEntry> entries = fs.list_dir(dir.str());
    EXPECT_EQ(names(entries), names_on_disk(dir.str()));
    ASSERT_EQ(entries.size(), expected.size());
    for (const DirEntry& e : entries) EXPECT_EQ(e.kind, expected.at(e.name)) << e.name;
}

TEST_F(Win32FileSystemTest, OnlySymbolicLinksAreLinksAndTheFolderTestFollows) {
    VARNHOLT_NEEDS_REAL_LINKS();
    fs.create_dirs(at("target"));
    ASSERT_TRUE(make_folder_link(wide(at("dir link")), wide(at("target"))));
    ASSERT_TRUE(make_folder_link(wide(at("broken dir link")), wide(at("missing"))));
    ASSERT_TRUE(make_junction(wide(at("junction")), wide(at("target"))));
    struct Case {
        const char* name;
        bool is_symlink, exists, is_dir;
    };
    // A junction is no symbolic link, but exists and is_dir follow it. A broken folder link is a
    // link that neither exists nor is a folder.
    const Case cases[] = {
        {"dir link", true, true, true},
        {"broken dir link", true, false, false},
        {"junction", false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs.is_symlink(at(c.name)), c.is_symlink) << c.name;
        EXPECT_EQ(fs.exists(at(c.name)), c.exists) << c.name;
        EXPECT_EQ(fs.is_dir(at(c.name)), c.is_dir) << c.name;
        EXPECT_TRUE(fs.present(at(c.name))) << c.name;
    }
}

TEST_F(Win32FileSystemTest, RemovingALinkLeavesItsTargetAlone) {
    VARNHOLT_NEEDS_REAL_LINKS();
    fs.create_dirs(at("target"));
    fs.write_file(at("target\\x.lua"), "keep");
    fs.create_file_symlink(at("file link"), at("target\\x.lua"));
    fs.create_file_symlink(at("broken link"), at("missing"));
    ASSERT_TRUE(make_folder_link(wide(at("dir link")), wide(at("target"))));
    ASSERT_TRUE(make_junction(wide(at("junction")), wide(at("target"))));

    // remove_link takes all four, junctions included, although is_symlink answers false for a
    // junction.
    for (const char* name : {"file link", "broken link", "dir link", "junction"}) {
        fs.remove_link(at(name));
        EXPECT_FALSE(fs.present(at(name))) << name;
    }
    EXPECT_EQ(fs.read_file(at("target\\x.lua")), "keep");
    // Only the target folder remains, with its file untouched.
    EXPECT_EQ(names(fs.list_dir(dir.str())), std::vector<std::string>{"target"});
}

TEST_F(Win32FileSystemTest, RenameOntoABrokenLinkFails) {
    VARNHOLT_NEEDS_REAL_LINKS();
    fs.write_file(at("x.lua"), "game");
    fs.create_file_symlink(at("x.lua.orig"), at("missing"));
    // A broken link counts as taken even though exists says false for it.
    EXPECT_THROW(fs.rename_no_replace(at("x.lua"), at("x.lua.orig")), FsError);
    EXPECT_EQ(fs.read_file(at("x.lua")), "game");
    EXPECT_TRUE(fs.is_symlink(at("x.lua.orig")));
}

TEST_F(Win32FileSystemTest, RemovingAnEmptyFolderNeverRemovesALinkOrJunction) {
    VARNHOLT_NEEDS_REAL_LINKS();
    fs.create_dirs(at("empty target"));
    ASSERT_TRUE(make_folder_link(wide(at("dir link")), wide(at("empty target"))));
    ASSERT_TRUE(make_junction(wide(at("junction")), wide(at("empty target"))));
    for (const char* name : {"dir link", "junction"}) {
        // A link or junction to an empty folder is not an empty folder to remove_empty_dir. It
        // fails and stays.
        EXPECT_THROW(fs.remove_empty_dir(at(name)), FsError) << name;
        EXPECT_TRUE(fs.present(at(name))) << name;
    }
    // The target itself, still empty, can be removed afterwards.
    fs.remove_empty_dir(at("empty target"));
}

}  // namespace
}  // namespace varnholt
