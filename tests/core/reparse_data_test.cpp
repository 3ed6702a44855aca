#include "platform/reparse_data.h"

#include <gtest/gtest.h>

namespace varnholt {
namespace {

// Reparse data as Windows lays it out: little-endian fields, then the names' UTF-16 units.
std::string reparse_data(unsigned long tag, const std::u16string& substitute, const std::u16string& print,
                         bool print_first = false) {
    std::string out;
    const auto put = [&out](unsigned long value, int size) {
        for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const std::u16string& first = print_first ? print : substitute;
    const std::u16string& second = print_first ? substitute : print;
    const unsigned long first_bytes = first.size() * 2;
    const unsigned long second_bytes = second.size() * 2;
    put(tag, 4);
    put(12 + first_bytes + second_bytes, 2);
    put(0, 2);
    put(print_first ? first_bytes : 0, 2);  // substitute offset
    put(substitute.size() * 2, 2);
    put(print_first ? 0 : first_bytes, 2);  // print offset
    put(print.size() * 2, 2);
    put(1, 4);  // flags
    for (const std::u16string* name : {&first, &second})
        for (const char16_t unit : *name) put(unit, 2);
    return out;
}

TEST(ReparseData, TheLinkTextFromEitherName) {
    const unsigned long symlink = winpath::REPARSE_TAG_SYMLINK;
    EXPECT_EQ(winpath::symlink_text_from_reparse_data(reparse_data(symlink, u"\\??\\C:\\Mods\\x", u"C:\\Mods\\x")),
              u"C:\\Mods\\x");
    EXPECT_EQ(winpath::symlink_text_from_reparse_data(reparse_data(symlink, u"..\\x", u"..\\x", true)), u"..\\x");
    // Without a print name the substitute name serves, its "\??\" taken off.
    EXPECT_EQ(winpath::symlink_text_from_reparse_data(reparse_data(symlink, u"\\??\\D:\\\U0001F600", u"")),
              u"D:\\\U0001F600");
    // A junction's tag, data cut short, names beyond the data.
    EXPECT_EQ(winpath::symlink_text_from_reparse_data(reparse_data(0xA0000003UL, u"\\??\\C:\\x", u"C:\\x")), std::nullopt);
    const std::string whole = reparse_data(symlink, u"\\??\\C:\\x", u"C:\\x");
    EXPECT_EQ(winpath::symlink_text_from_reparse_data(whole.substr(0, 19)), std::nullopt);
    EXPECT_EQ(winpath::symlink_text_from_reparse_data(whole.substr(0, whole.size() - 1)), std::nullopt);
}

}  // namespace
}  // namespace varnholt
