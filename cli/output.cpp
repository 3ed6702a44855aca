#include "output.h"

#include <algorithm>
#include <cstdio>

#include "settings/json_writer.h"

namespace varnholt::cli {

void print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void print_json(const JsonValue& value) {
    std::string out;
    append_json_indented(out, value, 0);
    // The writer ends lines as the settings file does, with CR LF; standard output takes "\n".
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    out += '\n';
    print(out);
}

JsonValue json_count(long long count) { return JsonNumber{std::to_string(count)}; }

std::string padded(std::string_view text, std::size_t width) {
    std::size_t characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    std::string out(text);
    if (characters < width) out.append(width - characters, ' ');
    return out;
}

}  // namespace varnholt::cli
