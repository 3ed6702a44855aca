#pragma once

#include <string>
#include <string_view>
#include <vector>

// Command-line texts that Windows' own parser (CommandLineToArgvW, the C runtime's argv)
// splits back into exactly the given arguments.
namespace varnholt::cmdline {

// The argument as is when it holds no blank, tab, line break or quote and is not empty;
// otherwise in quotes, a quote inside escaped with a backslash, and the backslashes that
// stand before a quote (also before the closing one) doubled.
template <class Char>
std::basic_string<Char> quote(std::basic_string_view<Char> arg) {
    bool plain = !arg.empty();
    for (Char c : arg)
        if (c == Char(' ') || c == Char('\t') || c == Char('\n') || c == Char('\v') || c == Char('"')) plain = false;
    if (plain) return std::basic_string<Char>(arg);

    std::basic_string<Char> out(1, Char('"'));
    std::size_t backslashes = 0;
    for (Char c : arg) {
        if (c == Char('\\')) {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        out.append(c == Char('"') ? 2 * backslashes + 1 : backslashes, Char('\\'));
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, Char('\\'));
    out += Char('"');
    return out;
}

// The arguments, each quoted, joined with single blanks.
template <class Char>
std::basic_string<Char> join(const std::vector<std::basic_string<Char>>& args) {
    std::basic_string<Char> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += Char(' ');
        out += quote(std::basic_string_view<Char>(args[i]));
    }
    return out;
}

}  // namespace varnholt::cmdline
