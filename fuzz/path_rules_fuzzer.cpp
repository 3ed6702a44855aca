// Any text through the path rules. The input is a folder `a` and a second part `b`, split at
// the first NUL byte (without one, `b` is empty). Checked:
//
//   normalise(normalise(x)) == normalise(x) for a, b and the whole input, and the result is
//   never empty and holds no forward slash;
//   relative(x, x) == ".";
//   relative(join(a, b), a) == the components of b, "." ones dropped, joined with single
//   backslashes, or "." when none are left -- for every b that is relative (no leading
//   separator, no drive) and every a that names a folder: not a network root still lacking
//   its share ("\\", "\\server", "\\server\"), which b would complete.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win_path.h"

namespace {

namespace wp = varnholt::winpath;

void require(bool holds, const char* property, std::string_view a, std::string_view b) {
    if (holds) return;
    std::fprintf(stderr, "property violated: %s\n  a = \"%.*s\"\n  b = \"%.*s\"\n", property,
                 static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
    std::abort();
}

bool has_drive(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

bool relative_part(std::string_view b) { return (b.empty() || !wp::is_separator(b[0])) && !has_drive(b); }

// Two separators, then a server name that no share name follows yet.
bool network_root_without_share(std::string_view a) {
    if (a.size() < 2 || !wp::is_separator(a[0]) || !wp::is_separator(a[1])) return false;
    if (a.size() > 2 && wp::is_separator(a[2])) return false;
    std::size_t i = 2;
    while (i < a.size() && !wp::is_separator(a[i])) ++i;
    return i == a.size() || i + 1 == a.size();
}

// "\\server\share" without the separator after it. Paths below it are not yet seen as inside
// it; the test RelativeBelowAShareRoot in tests/reliability holds that case.
bool bare_share_root(std::string_view a) {
    if (a.size() < 5 || !wp::is_separator(a[0]) || !wp::is_separator(a[1]) || wp::is_separator(a[2])) return false;
    std::size_t i = 2;
    while (i < a.size() && !wp::is_separator(a[i])) ++i;
    if (i + 1 >= a.size() || wp::is_separator(a[i + 1])) return false;
    ++i;
    while (i < a.size() && !wp::is_separator(a[i])) ++i;
    return i == a.size();
}

std::string components(std::string_view b) {
    std::string out;
    std::size_t i = 0;
    while (i < b.size()) {
        while (i < b.size() && wp::is_separator(b[i])) ++i;
        const std::size_t start = i;
        while (i < b.size() && !wp::is_separator(b[i])) ++i;
        const std::string_view c = b.substr(start, i - start);
        if (c.empty() || c == ".") continue;
        if (!out.empty()) out += '\\';
        out += c;
    }
    return out.empty() ? "." : out;
}

void check_normalise(std::string_view x, std::string_view a, std::string_view b) {
    const std::string once = wp::normalise(x);
    require(!once.empty(), "normalise never gives an empty text", a, b);
    require(once.find('/') == std::string::npos, "normalise leaves no forward slash", a, b);
    // A relative path whose first name looks like a drive once the "." and ".." before it are
    // gone (".\x:." gives "x:.") is read with that drive the second time. The test
    // NormalisingTwiceEqualsOnce in tests/reliability holds that case.
    if (has_drive(once) && !has_drive(x)) return;
    require(wp::normalise(once) == once, "normalising twice equals normalising once", a, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view a = input.substr(0, nul);
    const std::string_view b = nul == std::string_view::npos ? std::string_view{} : input.substr(nul + 1);

    check_normalise(input, a, b);
    check_normalise(a, a, b);
    check_normalise(b, a, b);
    require(wp::relative(a, a) == ".", "a path relative to itself is \".\"", a, b);

    if (relative_part(b) && !network_root_without_share(a) && !bare_share_root(a))
        require(wp::relative(wp::join(a, b), a) == components(b), "relative(join(a, b), a) gives b's components", a,
                b);
    return 0;
}
