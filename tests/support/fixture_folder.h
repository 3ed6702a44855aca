#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "platform/file_system.h"

namespace varnholt::test {

class MemoryFileSystem;
class TempDir;

// Where a test lays out its fixture trees: a fresh temporary folder on the disk, reached
// through the platform's own backend, or a folder in a file system held in memory.
enum class Where { disk, memory };

// "disk" or "memory", for the names of parametrised tests.
const char* where_name(Where where);
inline std::string where_param_name(const ::testing::TestParamInfo<Where>& info) { return where_name(info.param); }
inline void PrintTo(Where where, std::ostream* out) { *out << where_name(where); }

// Empty where links work as the job's cases need them, otherwise the reason why not: on the
// disk under Wine, which has no real symbolic links.
std::string why_no_links(Where where);

// One folder for one test's fixture trees, removed with everything in it when it goes.
class FixtureFolder {
public:
    explicit FixtureFolder(Where where = Where::disk);
    ~FixtureFolder();
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    // The file system that holds the folder.
    FileSystem& fs() const;
    // The folder or a path below it ("src/Mod"), as the text Varnholt works with.
    std::string str(const std::string& below = {}) const;
    // The same with "/" for every separator, as trees give link texts.
    std::string generic(const std::string& below = {}) const;
    // The folder on the disk; only for a folder there.
    const std::filesystem::path& path() const;

    // Lays out the tree below the folder (see fixture_tree.h).
    void write(const Tree& tree) const;
    // Everything below the folder, or below a path in it, sorted; links are not followed.
    Tree read(const std::string& below = {}) const;

    // Makes the folder the working directory of its file system (on the disk, the process's)
    // until the folder goes.
    void enter();

private:
    std::unique_ptr<TempDir> disk_;
    std::unique_ptr<MemoryFileSystem> memory_;
    std::filesystem::path left_;  // the process's working directory before enter()
};

}  // namespace varnholt::test

// The first line of a test that needs symbolic links in `where`: skips it, with the reason,
// where there are none.
#define VARNHOLT_NEEDS_LINKS_IN(where)                                                              \
    if (const std::string why_no_links = ::varnholt::test::why_no_links(where); !why_no_links.empty()) \
    GTEST_SKIP() << why_no_links

// Runs every TEST_P of a suite parametrised with Where on the disk and in memory.
#define VARNHOLT_ON_DISK_AND_IN_MEMORY(suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(On, suite,                                                                       \
                             ::testing::Values(::varnholt::test::Where::disk, ::varnholt::test::Where::memory), \
                             ::varnholt::test::where_param_name)
