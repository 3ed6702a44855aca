#include "platform/long_path.h"

#include <utility>

namespace varnholt::winpath {

namespace {

bool is_sep(char16_t c) { return c == u'\\' || c == u'/'; }

bool is_letter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// `prefix` and then `path` with "\" for "/" and without doubled separators.
std::u16string collapsed(std::u16string_view prefix, std::u16string_view path) {
    std::u16string out(prefix);
    for (char16_t c : path) {
        if (is_sep(c)) {
            if (out.size() > prefix.size() && out.back() == u'\\') continue;
            c = u'\\';
        }
        out += c;
    }
    return out;
}

// Drops a trailing separator that follows more than the root (the first `root` characters).
std::u16string without_trailing_separator(std::u16string path, std::size_t root) {
    if (path.size() > root && path.back() == u'\\') path.pop_back();
    return path;
}

}  // namespace

std::u16string long_form(std::u16string_view full) {
    if (full.size() >= 3 && is_letter(full[0]) && full[1] == u':' && is_sep(full[2])) {
        static constexpr std::u16string_view prefix = u"\\\\?\\";
        return without_trailing_separator(collapsed(prefix, full), prefix.size() + 3);
    }
    if (full.size() >= 3 && is_sep(full[0]) && is_sep(full[1]) && !is_sep(full[2])) {
        if ((full[2] == u'?' || full[2] == u'.') && (full.size() == 3 || is_sep(full[3])))
            return std::u16string(full);
        static constexpr std::u16string_view prefix = u"\\\\?\\UNC\\";
        std::u16string out = collapsed(prefix, full.substr(2));
        // The root is "server\share\": its separator stays when nothing follows the share.
        std::size_t root = prefix.size();
        for (int part = 0; part < 2 && root < out.size(); ++part) {
            root = out.find(u'\\', root);
            root = root == std::u16string::npos ? out.size() : root + 1;
        }
        return without_trailing_separator(std::move(out), root);
    }
    return std::u16string(full);
}

}  // namespace varnholt::winpath
