/*
 * Checks names from archives, and typed folder names, against what Windows can hold, and builds
 * case keys for comparing names without regard to case. entry_name_problem checks a whole path in
 * a fixed order: unreadable, network root, absolute, drive, any "..", then each component's
 * characters, trailing dot or blank, and device names. folder_name_problem applies the component
 * checks to a single folder name and also refuses empty names, dot names, separators and import
 * folder names. case_key upper-cases letters from ASCII, Latin-1, Latin Extended-A, Greek and
 * Cyrillic, and copies invalid bytes unchanged.
 */
#include "mods/entry_names.h"

#include "mods/import_temp.h"
#include "platform/utf8.h"

namespace varnholt {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_drive(std::string_view component) {
    const char letter = ascii_upper(component.empty() ? '\0' : component[0]);
    return component.size() >= 2 && letter >= 'A' && letter <= 'Z' && component[1] == ':';
}

// CON, PRN, AUX, NUL, COM0-9 and LPT0-9 (the digits ¹ ² ³ too), alone or before a dot: Windows
// opens the device instead of a file, in every folder.
bool is_reserved(std::string_view component) {
    // The device name is the part before the first dot, with trailing spaces cut off: "con .txt"
    // gives "CON".
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    std::string upper;
    for (const char c : stem) upper += ascii_upper(c);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (upper == device) return true;
    // At least four bytes are needed, so "COM" alone is not a device.
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) return false;
    // ascii_upper leaves non-ASCII bytes as they are, so the superscript digits are compared in
    // their UTF-8 form, and "COM10" has two characters left and is no device.
    const std::string_view digit = std::string_view(upper).substr(3);
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
           digit == "\xC2\xB3";
}

bool has_bad_character(std::string_view component) {
    for (const char c : component)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
            return true;
    return false;
}

std::optional<NameProblem> component_problem(const std::string& component) {
    if (component == "..") return NameProblem{NameFault::climbs_out, component};
    if (has_bad_character(component)) return NameProblem{NameFault::bad_character, component};
    // back() needs a non-empty component; name_components yields none that is empty, and
    // folder_name_problem refuses an empty name first.
    if (component.back() == '.' || component.back() == ' ') return NameProblem{NameFault::trailing_dot_or_blank, component};
    if (is_reserved(component)) return NameProblem{NameFault::reserved, component};
    return std::nullopt;
}

char32_t upper(char32_t c) {
    if (c < 0x80) return static_cast<char32_t>(ascii_upper(static_cast<char>(c)));
    // Latin-1 lower-case letters except the division sign, Greek alpha to omega except final
    // sigma, and Cyrillic а to я each lie 0x20 above their upper-case letter: é 0xE9 becomes É
    // 0xC9.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    // ÿ's upper-case letter lies outside Latin-1.
    if (c == 0xFF) return 0x178;
    if (c == 0x3C2) return 0x3A3;  // final sigma
    // Cyrillic ѐ to џ lie 0x50 above Ѐ to Џ.
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    // Dotless i and long s fold to ASCII, so "ı" and "I" share a key.
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    // Latin Extended-A: pairs of upper and lower case, the upper one first.
    const bool odd_lower = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool even_lower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // For example, ā 0x101 is odd and becomes Ā 0x100, while ĺ 0x13A is even and becomes Ĺ 0x139.
    if ((odd_lower && c % 2 == 1) || (even_lower && c % 2 == 0)) return c - 1;
    return c;
}

}  // namespace

std::vector<std::string> name_components(std::string_view name) {
    std::vector<std::string> components;
    std::size_t start = 0;
    // i runs up to name.size() so that the last part is also taken; empty parts and "." are
    // dropped, so "a//./b\" gives a and b, while ".." is kept.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !is_separator(name[i])) continue;
        const std::string_view part = name.substr(start, i - start);
        if (!part.empty() && part != ".") components.emplace_back(part);
        start = i + 1;
    }
    return components;
}

std::optional<NameProblem> entry_name_problem(std::string_view name, bool readable) {
    if (!readable) return NameProblem{NameFault::unreadable, {}};
    // Two leading separators are checked before one, so "\\server" is a network root, not an
    // absolute path.
    if (name.size() >= 2 && is_separator(name[0]) && is_separator(name[1])) return NameProblem{NameFault::network_root, {}};
    if (!name.empty() && is_separator(name[0])) return NameProblem{NameFault::absolute, {}};
    const std::vector<std::string> components = name_components(name);
    // Only the first component can be a drive; a later "C:" fails on its colon as a bad character.
    if (!components.empty() && is_drive(components.front())) return NameProblem{NameFault::drive, components.front()};
    // A climb anywhere comes first: it is the one that could reach outside.
    for (const std::string& c : components)
        if (c == "..") return NameProblem{NameFault::climbs_out, c};
    for (const std::string& c : components)
        if (std::optional<NameProblem> problem = component_problem(c)) return problem;
    return std::nullopt;
}

std::optional<NameProblem> folder_name_problem(std::string_view name) {
    const std::string text(name);
    if (name.empty()) return NameProblem{NameFault::empty, text};
    if (name == "." || name == "..") return NameProblem{NameFault::climbs_out, text};
    // Separators are refused here because a folder name is a single component.
    if (name.find_first_of("/\\") != std::string_view::npos) return NameProblem{NameFault::bad_character, text};
    if (is_import_folder_name(name)) return NameProblem{NameFault::import_folder, text};
    return component_problem(text);
}

std::string case_key(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const utf8::Decoded d = utf8::decode(name, i);
        if (d.length == 0) {
            // An invalid byte is copied as it is, so names differing only there still get
            // different keys.
            key += name[i++];
            continue;
        }
        utf8::append(key, upper(d.code_point));
        i += d.length;
    }
    return key;
}

}  // namespace varnholt
