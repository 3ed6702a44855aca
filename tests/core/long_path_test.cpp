/*
 * Checks that long_form gives a full Windows path its literal "\\?\" form. Drive paths get the
 * prefix, and UNC paths become "\\?\UNC\". Forward slashes and doubled separators become one
 * backslash, and a trailing separator is dropped except after a drive or share root. Paths already
 * in "\\?\" or "\\.\" form come back as they are, and so do relative paths, drive-relative paths
 * and the empty string.
 */
#include "platform/long_path.h"

#include <gtest/gtest.h>

#include "platform/utf16.h"

namespace varnholt::winpath {
namespace {

TEST(LongPath, GivesTheLiteralFormOfFullPaths) {
    struct Case {
        const char16_t* full;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"C:\\Games\\DCS", u"\\\\?\\C:\\Games\\DCS"},
        {u"C:\\", u"\\\\?\\C:\\"},
        {u"c:/Games//DCS/", u"\\\\?\\c:\\Games\\DCS"},
        {u"C:\\Games\\\\Mods\\", u"\\\\?\\C:\\Games\\Mods"},
        {u"C:\\M\u00E4ds\\\U0001F680", u"\\\\?\\C:\\M\u00E4ds\\\U0001F680"},
        {u"\\\\server\\share\\Mods\\x", u"\\\\?\\UNC\\server\\share\\Mods\\x"},
        {u"\\\\server\\share\\Mods\\", u"\\\\?\\UNC\\server\\share\\Mods"},
        {u"\\\\server\\share\\", u"\\\\?\\UNC\\server\\share\\"},
        {u"\\\\server\\share", u"\\\\?\\UNC\\server\\share"},
        {u"//server/share/x", u"\\\\?\\UNC\\server\\share\\x"},
        {u"\\\\?\\C:\\a\\..\\b", u"\\\\?\\C:\\a\\..\\b"},  // already literal: untouched
        {u"\\\\.\\NUL", u"\\\\.\\NUL"},
        {u"\\\\?\\UNC\\server\\share", u"\\\\?\\UNC\\server\\share"},
        {u"relative\\x", u"relative\\x"},
        {u"C:x", u"C:x"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(long_form(c.full), c.expected) << testing::PrintToString(*utf16::to_utf8(c.full));
}

TEST(LongPath, KeepsPathsBeyond260Characters) {
    std::u16string full = u"C:\\";
    // Each segment is "folderä", a digit and a backslash, 9 code units, so 3 + 40 * 9 + 5 = 368
    // units; the literal form must only add the prefix and must not cut the path at 260.
    for (int i = 0; i < 40; ++i) full += u"folder\u00E4" + std::u16string(1, char16_t(u'0' + i % 10)) + u"\\";
    full += u"x.lua";
    ASSERT_GT(full.size(), 300U);
    EXPECT_EQ(long_form(full), u"\\\\?\\" + full);
}

}  // namespace
}  // namespace varnholt::winpath
