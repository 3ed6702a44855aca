// The properties the path-rules fuzzer checks, on inputs where they have failed.
#include <string>

#include <gtest/gtest.h>

#include "platform/win_path.h"

namespace varnholt::winpath {
namespace {

// A path below a share root lies inside it, whether the root is written with its closing
// separator or without.
TEST(PathRules, RelativeBelowAShareRoot) {
    const struct {
        const char* folder;
        const char* second;
        const char* expected;
    } cases[] = {
        {"\\\\server\\share\\", "x", "x"},
        {"\\\\server\\share", "x", "x"},
        {"\\\\server\\share", "Mods\\A", "Mods\\A"},
        {"//server/share", "x", "x"},
        {"\\\\server\\share", "", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relative(join(c.folder, c.second), c.folder), c.expected) << c.folder << " + " << c.second;
}

TEST(PathRules, NormalisingTwiceEqualsOnce) {
    for (const std::string path : {".\\x:.\\.", "a\\..\\x:.", "C:\\a\\.\\..\\b", "\\\\s\\sh\\..\\x"})
        EXPECT_EQ(normalise(normalise(path)), normalise(path)) << path;
}

}  // namespace
}  // namespace varnholt::winpath
