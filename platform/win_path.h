#pragma once

#include <string>
#include <string_view>

// Windows path rules as pure text functions over UTF-8: the backslash separates, a forward
// slash counts as one too. They hold the same on every platform; nothing here touches the disk.
namespace varnholt::winpath {

bool is_separator(char c);

// The same text, a separator standing for either separator: the same path, told without
// normalising (a doubled separator or a "." in one of them is not seen through).
bool same_spelling(std::string_view a, std::string_view b);

// "a" + "b": an empty first part gives the second unchanged; a bare drive ("C:") is followed
// directly by the second part; otherwise one backslash stands between them, none when the
// first part already ends with a separator.
std::string join(std::string_view first, std::string_view second);

// The components of `path` that follow those of `folder`, joined with backslashes, or "." for
// the folder itself. Worked out from the texts alone; no link or junction is resolved. For a
// path outside the folder, each remaining component of the folder becomes "..".
std::string relative(std::string_view path, std::string_view folder);

// True when `path` is `folder` or lies below it. Both are split as relative() splits them, the
// drive and root counting as the first component, and compared component by component with
// `same`; ".." is not resolved, so both should be normalised.
bool is_within(std::string_view path, std::string_view folder, bool (*same)(std::string_view, std::string_view));

// Forward slashes become backslashes, doubled separators collapse, "." components go, ".."
// removes the component before it unless that is a kept "..", a trailing separator goes.
// Roots stay whole ("C:\", "\", "\\server\share" and its separator); ".." right after a root
// is dropped, after a bare drive or at the start of a relative path it is kept. Empty gives ".".
std::string normalise(std::string_view path);

// True for a path that names its place without the working directory: "\x", "C:\x", "\\s\x".
bool is_absolute(std::string_view path);

// The last component ("C:\Mods\A" gives "A"); trailing separators are ignored.
std::string_view last_component(std::string_view path);

// True for a root that holds everything below it: "\", "C:\" (and a bare "C:"), "\\server\share".
bool is_root(std::string_view path);

}  // namespace varnholt::winpath
