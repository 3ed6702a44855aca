/*
 * Applies Windows path rules to plain UTF-8 text. drive_of splits off "C:" or "\\server\share".
 * components splits the rest at either separator and drops empty names. comparable_components
 * folds the drive and root into one leading element, so relative and is_within can compare paths
 * element by element. normalise rebuilds a path from the drive, the root and the names it keeps,
 * and is_root reads its result.
 */
#include "platform/win_path.h"

#include <algorithm>
#include <vector>

namespace varnholt::winpath {

namespace {

bool is_drive(std::string_view s) {
    // Only ASCII letters count as drive letters.
    if (s.size() < 2 || s[1] != ':') return false;
    const char c = s[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Splits off the drive part: "C:", or "\\server\share" for a network path. The separator that
// may follow it (the root) is not part of it.
std::string_view drive_of(std::string_view path) {
    if (is_drive(path)) return path.substr(0, 2);
    // A third separator ("\\\x") is no server, so that path has no drive part.
    if (path.size() > 2 && is_separator(path[0]) && is_separator(path[1]) && !is_separator(path[2])) {
        std::size_t server_end = 2;
        while (server_end < path.size() && !is_separator(path[server_end])) ++server_end;
        // A bare "\\server" with no share: the whole text is the drive part.
        if (server_end == path.size()) return path;
        std::size_t share_end = server_end + 1;
        while (share_end < path.size() && !is_separator(path[share_end])) ++share_end;
        // For example "\\srv\sh\a": server_end is 5, share_end is 8, so the drive part is
        // "\\srv\sh".
        return path.substr(0, share_end);
    }
    return {};
}

std::vector<std::string_view> components(std::string_view rest) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && is_separator(rest[i])) ++i;
        const std::size_t start = i;
        while (i < rest.size() && !is_separator(rest[i])) ++i;
        // Runs of separators produce no empty names: "a\\\b\" gives "a" and "b".
        if (i > start) parts.push_back(rest.substr(start, i - start));
    }
    return parts;
}

std::string with_backslashes(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Components of a path with its drive and root folded into the first one, for comparing
// two paths component by component.
std::vector<std::string> comparable_components(std::string_view path) {
    std::vector<std::string> parts;
    const std::string_view drive = drive_of(path);
    std::string_view rest = path.substr(drive.size());
    std::string head = with_backslashes(drive);
    // A share root is rooted whether or not its separator is written: "\\s\sh" is "\\s\sh\".
    const bool share = drive.size() > 2 && is_separator(drive[0]);
    // "C:\a" gives "C:\" and "a", while "C:a" gives "C:" and "a", so a rooted path and a
    // drive-relative one differ in their first element.
    if (share || (!rest.empty() && is_separator(rest[0]))) head += '\\';
    if (!head.empty()) parts.push_back(head);
    for (std::string_view c : components(rest))
        if (c != ".") parts.emplace_back(c);
    return parts;
}

}  // namespace

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool same_spelling(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(is_separator(a[i]) && is_separator(b[i]))) return false;
    return true;
}

std::string join(std::string_view first, std::string_view second) {
    std::string out(first);
    // "C:" and "x" give "C:x", which stays relative to that drive's working folder. "C:\" and "x"
    // give "C:\x".
    if (first.empty() || (first.size() == 2 && is_drive(first)) || is_separator(first.back())) {
        out += second;
    } else {
        out += '\\';
        out += second;
    }
    return out;
}

std::string relative(std::string_view path, std::string_view folder) {
    const std::vector<std::string> p = comparable_components(path);
    const std::vector<std::string> f = comparable_components(folder);
    std::size_t common = 0;
    while (common < p.size() && common < f.size() && p[common] == f[common]) ++common;
    std::string out;
    auto append = [&out](std::string_view c) {
        if (!out.empty()) out += '\\';
        out += c;
    };
    // For example path "C:\a\b\c" and folder "C:\a\x": the elements are [C:\, a, b, c] and [C:\,
    // a, x], two are common, and the result is "..\b\c".
    for (std::size_t i = common; i < f.size(); ++i) append("..");
    for (std::size_t i = common; i < p.size(); ++i) append(p[i]);
    // Equal paths leave nothing behind, hence ".".
    return out.empty() ? "." : out;
}

bool is_within(std::string_view path, std::string_view folder, bool (*same)(std::string_view, std::string_view)) {
    const std::vector<std::string> p = comparable_components(path);
    const std::vector<std::string> f = comparable_components(folder);
    // A path with fewer elements cannot lie below the folder. One with the same count and all
    // elements matching is the folder itself.
    if (p.size() < f.size()) return false;
    for (std::size_t i = 0; i < f.size(); ++i)
        if (!same(p[i], f[i])) return false;
    return true;
}

std::string normalise(std::string_view path) {
    const std::string_view drive = drive_of(path);
    std::string_view rest = path.substr(drive.size());
    const bool rooted = !rest.empty() && is_separator(rest[0]);

    std::vector<std::string_view> kept;
    for (std::string_view c : components(rest)) {
        if (c == ".") continue;
        if (c == "..") {
            // ".." cancels the name before it, unless that name is itself a kept "..".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            // A root has no parent, so "\..\a" gives "\a". A relative or bare-drive path keeps its
            // "..": "C:..\a" stays "C:..\a".
            if (rooted) continue;
        }
        kept.push_back(c);
    }

    std::string out = with_backslashes(drive);
    if (rooted) out += '\\';
    // A relative path whose first name looks like a drive ("x:.") keeps a ".\" before it, so
    // that it stays relative when it is read again.
    if (out.empty() && !kept.empty() && is_drive(kept.front())) out = ".\\";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '\\';
        out += kept[i];
    }
    // A bare "C:" comes back as "C:", since `out` is not empty.
    return out.empty() ? "." : out;
}

bool is_absolute(std::string_view path) {
    if (!path.empty() && is_separator(path[0])) return true;
    // "C:x" is relative to the drive's working folder, and "C:" alone is not absolute.
    return is_drive(path) && path.size() > 2 && is_separator(path[2]);
}

std::string_view last_component(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0 && is_separator(path[end - 1])) --end;
    std::size_t start = end;
    while (start > 0 && !is_separator(path[start - 1])) --start;
    // For "C:x" the scan reaches the start, and the drive is skipped to give "x". "C:" and "C:\"
    // give "".
    if (start == 0 && is_drive(path.substr(0, end)) && end >= 2) start = 2;
    return path.substr(start, end - start);
}

bool is_root(std::string_view path) {
    const std::string n = normalise(path);
    // The empty last component catches "\", "C:\" and "C:", the roots as normalise leaves them.
    if (last_component(n).empty()) return true;
    if (n.size() > 2 && is_separator(n[0]) && is_separator(n[1])) {
        // A share keeps the separator after it.
        std::string_view rest = std::string_view(n).substr(2);
        if (!rest.empty() && is_separator(rest.back())) rest.remove_suffix(1);
        // "\\srv\sh" and "\\srv\sh\" leave "srv\sh" with one separator, so they are roots.
        // "\\srv\sh\a" has two separators and is not.
        return std::count_if(rest.begin(), rest.end(), is_separator) <= 1;
    }
    return false;
}

}  // namespace varnholt::winpath
