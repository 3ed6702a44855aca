#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace varnholt::cmdline {
namespace {

TEST(CommandLine, QuotesByTheRulesOfWindowsArgumentParsing) {
    struct Case {
        const char* arg;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"C:\\Program Files\\Varnholt\\varnholt.exe", "\"C:\\Program Files\\Varnholt\\varnholt.exe\""},
        {"", "\"\""},
        {"a\tb", "\"a\tb\""},
        {"a\nb", "\"a\nb\""},
        {"C:\\no\\blanks\\", "C:\\no\\blanks\\"},             // backslashes without quote stay literal
        {"C:\\with blank\\", "\"C:\\with blank\\\\\""},       // doubled before the closing quote
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},                         // one backslash before a quote: 2n+1
        {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},                   // two backslashes before a quote
        {"\"", "\"\\\"\""},
        {"a\\\\b c", "\"a\\\\b c\""},                         // backslashes not before a quote stay
        {"--opt=\xC3\xA4 \xF0\x9F\x9A\x80", "\"--opt=\xC3\xA4 \xF0\x9F\x9A\x80\""},
    };
    for (const Case& c : cases) EXPECT_EQ(quote<char>(c.arg), c.quoted) << c.arg;
}

TEST(CommandLine, JoinsQuotedArgumentsWithSingleBlanks) {
    EXPECT_EQ(join<char>({}), "");
    EXPECT_EQ(join<char>({""}), "\"\"");
    EXPECT_EQ(join<char>({"C:\\a b\\v.exe", "", "x", "y z\\"}), "\"C:\\a b\\v.exe\" \"\" x \"y z\\\\\"");
}

}  // namespace
}  // namespace varnholt::cmdline
