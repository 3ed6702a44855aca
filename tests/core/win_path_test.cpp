/*
 * Table-driven checks of the Windows-style path helpers. Each test passes literal inputs to one
 * function and compares the returned text with the expected spelling. normalise is checked for
 * separator folding, dot and dot-dot handling, stopping at a root, and the empty case. join,
 * same_spelling and relative are checked for how they treat separators. is_absolute,
 * last_component and is_root are checked on drive, UNC and slash-rooted forms, and the non-ASCII
 * rows check that UTF-8 bytes pass through unchanged.
 */
#include "platform/win_path.h"

#include <gtest/gtest.h>

namespace varnholt::winpath {
namespace {

struct Case {
    const char* input;
    const char* expected;
};

// Slashes become backslashes and repeated separators collapse. "." drops out, and ".." removes one
// name but stops at a root, so C:\..\x gives C:\x. In a relative path ".." stays when there is no
// name left to remove. A trailing separator goes except on a root, and an empty or fully cancelled
// path gives ".".
TEST(WinPath, Normalise) {
    const Case cases[] = {
        {"C:\\", "C:\\"},
        {"C:", "C:"},
        {"C:/", "C:\\"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server\\share\\", "\\\\server\\share\\"},
        {"//server/share/a/", "\\\\server\\share\\a"},
        {"\\\\server\\share\\..", "\\\\server\\share\\"},
        {"C:/Games/Mods", "C:\\Games\\Mods"},
        {"C:\\\\Games\\\\\\Mods", "C:\\Games\\Mods"},
        {"C:\\.\\Games\\.\\Mods\\.", "C:\\Games\\Mods"},
        {"C:\\Games\\Old\\..\\Mods", "C:\\Games\\Mods"},
        {"a\\b\\..\\..\\..\\c", "..\\c"},
        {"..\\..\\a", "..\\..\\a"},
        {"a\\..\\..\\b\\..", ".."},
        {"C:\\..\\x", "C:\\x"},
        {"\\..\\x", "\\x"},
        {"C:..\\x", "C:..\\x"},
        {"C:a\\..\\..", "C:.."},
        {"a\\..", "."},
        {".", "."},
        {"", "."},
        {".\\.\\", "."},
        {"C:\\Games\\", "C:\\Games"},
        {"Mods\\\\", "Mods"},
        {"/home/user/mods", "\\home\\user\\mods"},
        {"\\", "\\"},
        {"Mods\\Ä 🚀\\x", "Mods\\Ä 🚀\\x"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalise(c.input), c.expected) << "normalise(" << c.input << ")";
}

TEST(WinPath, Join) {
    struct JoinCase {
        const char* first;
        const char* second;
        const char* expected;
    };
    // join adds a backslash only when the first part is non-empty, does not end in a separator and
    // is not a bare drive, so "C:" plus "Mods" stays drive-relative as C:Mods. Neither part is
    // normalised.
    const JoinCase cases[] = {
        {"", "Mod", "Mod"},
        {"", "", ""},
        {"C:", "Mods", "C:Mods"},
        {"C:\\", "Mods", "C:\\Mods"},
        {"C:\\Games/", "Mods", "C:\\Games/Mods"},
        {"C:\\Games", "Mods", "C:\\Games\\Mods"},
        {"C:\\Games", "", "C:\\Games\\"},
        {"D:\\DCS", ".", "D:\\DCS\\."},
        {"/srv/dcs", "Mods\\tech", "/srv/dcs\\Mods\\tech"},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(join(c.first, c.second), c.expected) << "join(" << c.first << ", " << c.second << ")";
}

// Slash and backslash count as equal here, but letter case and doubled separators do not.
TEST(WinPath, SameSpelling) {
    EXPECT_TRUE(same_spelling("/srv/dcs\\Mods/a.lua", "/srv/dcs/Mods\\a.lua"));
    EXPECT_TRUE(same_spelling("", ""));
    EXPECT_FALSE(same_spelling("/srv/dcs/Mods/a.lua", "/srv/dcs/mods/a.lua"));
    EXPECT_FALSE(same_spelling("/srv/dcs/a", "/srv/dcs//a"));
    EXPECT_FALSE(same_spelling("/srv/dcs/a", "/srv/dcsa"));
}

TEST(WinPath, Relative) {
    struct RelCase {
        const char* path;
        const char* folder;
        const char* expected;
    };
    const RelCase cases[] = {
        {"C:\\Mods\\A", "C:\\Mods\\A", "."},
        {"C:\\Mods\\A\\Scripts", "C:\\Mods\\A", "Scripts"},
        {"C:\\Mods\\A\\Scripts\\Hooks", "C:\\Mods\\A", "Scripts\\Hooks"},
        {"C:/Mods/A/Scripts", "C:\\Mods\\A\\", "Scripts"},
        {"Mods\\A\\x", "Mods\\A", "x"},
        {"A\\x", "A", "x"},
        {"C:\\Mods\\B", "C:\\Mods\\A", "..\\B"},
        {"\\\\srv\\share\\A\\x", "\\\\srv\\share\\A", "x"},
    };
    for (const RelCase& c : cases)
        EXPECT_EQ(relative(c.path, c.folder), c.expected) << "relative(" << c.path << ", " << c.folder << ")";
}

TEST(WinPath, AbsoluteAndLastComponent) {
    EXPECT_TRUE(is_absolute("C:\\x"));
    EXPECT_TRUE(is_absolute("/home/x"));
    EXPECT_TRUE(is_absolute("\\\\srv\\share"));
    EXPECT_FALSE(is_absolute("C:x"));
    EXPECT_FALSE(is_absolute("Mods\\x"));
    EXPECT_FALSE(is_absolute(""));

    EXPECT_EQ(last_component("C:\\Mods\\A"), "A");
    EXPECT_EQ(last_component("C:\\Mods\\A\\"), "A");
    EXPECT_EQ(last_component("Mod"), "Mod");
    EXPECT_EQ(last_component("C:Mod"), "Mod");
    EXPECT_EQ(last_component("/srv/mods/Ä"), "Ä");
}

// C:\Games\.. counts as a root because its ".." cancels the only name.
TEST(WinPath, Roots) {
    for (const char* root : {"\\", "/", "C:\\", "C:/", "C:", "\\\\srv\\share", "//srv/share/", "C:\\Games\\.."})
        EXPECT_TRUE(is_root(root)) << root;
    for (const char* below : {"C:\\Games", "/home", "\\\\srv\\share\\DCS", "Mods", "."})
        EXPECT_FALSE(is_root(below)) << below;
}

}  // namespace
}  // namespace varnholt::winpath
