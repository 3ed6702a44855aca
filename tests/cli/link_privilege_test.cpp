/*
 * Checks that LinkPrivilegeWatch passes folder opens on to the file system it wraps, and notes
 * when making a link is refused. A forwarding file system over a memory file system hands out
 * folder steps that fail every link creation with a create_link error. The test reads the watch's
 * refused flag before and after such a failure, for both link-making steps and for two watches
 * over the same inner file system.
 */
#include "link_privilege.h"

#include <gtest/gtest.h>

#include "memory_file_system.h"

namespace varnholt::cli {
namespace {

// Folder steps of its own, which refuse links as Windows does without the right; every other
// step fails so that a call that went elsewhere shows.
class RefusingFolder final : public FolderSteps {
public:
    // Counts each folder opened, so the test can tell that the watch's open_folder reached this
    // file system.
    explicit RefusingFolder(int& opened) { ++opened; }

    bool exists(const std::string&) override { return false; }
    bool present(const std::string&) override { return false; }
    bool is_symlink(const std::string&) override { return false; }
    std::string read_link(const std::string& name) override { throw FsError("no " + name); }
    void remove_link(const std::string& name) override { throw FsError("no " + name); }
    void remove_file(const std::string& name) override { throw FsError("no " + name); }
    std::optional<FolderId> id() override { return FolderId{1, 1}; }
    std::optional<FolderId> subfolder_id(const std::string&) override { return std::nullopt; }
    std::vector<std::string> link_names() override { return {}; }
    std::optional<std::int64_t> written_at(const std::string&) override { return std::nullopt; }
    std::optional<std::int64_t> made_at(const std::string&) override { return std::nullopt; }
    void rename_no_replace(const std::string& from, const std::string&) override { throw FsError("no " + from); }
    void create_file_symlink(const std::string& name, const std::string&) override { refuse(name); }
    bool create_file_symlink_if_free(const std::string& name, const std::string&) override { refuse(name); }

private:
    // Both link-making steps end here, with an FsError that names the create_link operation, the
    // file and a system-category error code.
    [[noreturn]] static void refuse(const std::string& name) {
        throw FsError("refused " + name, FsOperation::create_link, name, {1314, std::system_category()});
    }
};

class RefusingFileSystem final : public ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;
    int opened = 0;
    std::unique_ptr<FolderSteps> open_folder(const std::string&) override {
        return std::make_unique<RefusingFolder>(opened);
    }
};

TEST(LinkPrivilegeWatch, AJobGetsTheInnerFolderStepsAndARefusedLinkIsNoted) {
    test::MemoryFileSystem memory;
    RefusingFileSystem inner(memory);
    LinkPrivilegeWatch watch(inner);
    const std::unique_ptr<FolderSteps> folder = watch.open_folder("C:\\game");
    // One open on the inner file system shows that the watch forwarded the call and that the steps
    // the job holds are the inner ones.
    EXPECT_EQ(inner.opened, 1);
    EXPECT_FALSE(folder->present("x.lua"));
    // A step that makes no link leaves the flag unset.
    EXPECT_FALSE(watch.refused());
    EXPECT_THROW(folder->create_file_symlink_if_free("x.lua", "C:\\mods\\x.lua"), FsError);
    EXPECT_TRUE(watch.refused());

    // A fresh watch also notes a refusal from the plain create_file_symlink step, not only from
    // the if-free variant.
    LinkPrivilegeWatch again(inner);
    EXPECT_THROW(again.open_folder("C:\\game")->create_file_symlink("x.lua", "C:\\mods\\x.lua"), FsError);
    EXPECT_TRUE(again.refused());
}

}  // namespace
}  // namespace varnholt::cli
