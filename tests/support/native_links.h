#pragma once

#include <filesystem>
#include <string>

// Symbolic links for test fixtures on every platform. The C++ library of MinGW has none,
// so on Windows these go to the Windows API itself.
namespace varnholt::test {

// Empty where real symbolic links can be made and seen, otherwise the reason why not.
// Under Wine they cannot: Wine 8 only pretends to create them (junctions too).
std::string why_no_real_links();

// Creates a symbolic link at `link` whose text is `text`. On Windows, "/" in the text
// becomes "\", and the link is a directory link when the text leads to a folder now.
void make_symlink(const std::filesystem::path& link, const std::string& text);

// The path itself is a symbolic link, working or broken (a junction is none).
bool is_symlink_at(const std::filesystem::path& path);

// The text of a symbolic link as it was stored.
std::string symlink_text(const std::filesystem::path& link);

}  // namespace varnholt::test

// The first line of a test that needs real symbolic links: skips it, with the reason,
// where there are none.
#define VARNHOLT_NEEDS_REAL_LINKS()                                                          \
    if (const std::string why_no_links = ::varnholt::test::why_no_real_links(); !why_no_links.empty()) \
    GTEST_SKIP() << why_no_links
