#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

// What is wrong with a name that an archive gives one of its entries, or that a container is
// to get, judged by the text alone.
enum class NameFault {
    unreadable,       // not text at all
    absolute,         // starts at a root: "/x", "\x"
    network_root,     // starts with a UNC root: "\\server\share", "//server"
    drive,            // starts with a drive letter: "C:x", "C:\x"
    climbs_out,       // has a ".." component
    reserved,         // a component Windows keeps for a device: CON, aux.lua, LPT1.txt, ...
    trailing_dot_or_blank,  // a component that ends in "." or " ", which Windows drops
    bad_character,    // a component with < > : " | ? * or a control character (or, in a folder name, / or \)
    empty,            // a folder name with no character
    import_folder,    // a folder name an import's temporary folder has (see import_temp.h)
};

struct NameProblem {
    NameFault fault;
    std::string component;  // the component at fault, where one is
};

// The components of an entry's name: split at "/" and "\" (some Windows tools store the
// latter), empty and "." components left out.
std::vector<std::string> name_components(std::string_view name);

// The first problem of an entry's name, or nothing for a name that can be unpacked anywhere.
// `readable` is false when the archive's name could not be read as text.
std::optional<NameProblem> entry_name_problem(std::string_view name, bool readable = true);

// The problem of one folder name (a container's); "." and ".." count as climbing out.
std::optional<NameProblem> folder_name_problem(std::string_view name);

// A key under which two names that Windows takes for one fall together: the same text with
// every letter in upper case (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; other
// letters stay as they are, so that the key errs towards telling names apart).
std::string case_key(std::string_view name);

}  // namespace varnholt
