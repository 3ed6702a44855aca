#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "settings/path_table.h"
#include "settings/settings_map.h"

namespace varnholt {

// The settings file, a relative name: it is resolved against the working directory at each
// open, never against the program's own folder.
inline constexpr const char* CONFIG_FILE = "varnholt.json";

// The four path keys (PATH_KEYS), each with the empty text, in key order.
SettingsMap default_settings();

// The defaults with every member of the file's top-level object applied over them in the
// file's order: a path key keeps its place and takes the file's value, any other key is
// appended. nullopt when the bytes are no JSON text whose top level is an object (see
// parse_json: no byte-order mark, valid UTF-8, nesting within MAX_JSON_DEPTH).
std::optional<SettingsMap> parse_settings(std::string_view bytes);

// The exact bytes of the file: "{" alone on the first line, one member per line indented
// by four blanks, "}" alone on the last line without a line break after it, CR LF line
// ends, pure ASCII (see append_json_string).
std::string serialise_settings(const SettingsMap& map);

// Reads the settings file. Never throws: a missing, unreadable or unusable file gives
// default_settings(). Only reads; the file stays as it is.
SettingsMap load_config(FileSystem& fs, const std::string& file = CONFIG_FILE);

// Creates the settings file, or truncates and rewrites it, with serialise_settings(map).
// Throws FsError when that fails.
void write_config(FileSystem& fs, const SettingsMap& map, const std::string& file = CONFIG_FILE);

}  // namespace varnholt
