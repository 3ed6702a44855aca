#pragma once

#include <cstddef>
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

// A settings file is small: a larger one is not read at all.
inline constexpr std::size_t MAX_SETTINGS_BYTES = std::size_t{1} << 20;

// Why a settings file could not serve.
enum class SettingsProblem {
    none,
    missing,      // nothing exists at the name (links followed)
    not_regular,  // a folder, FIFO, device or socket: never opened for reading
    too_large,    // more than MAX_SETTINGS_BYTES
    unreadable,   // opening or reading failed
    not_json,     // no JSON text whose top level is an object (see parse_settings)
};

struct SettingsRead {
    SettingsMap settings;  // the file's, or default_settings() when it could not serve
    SettingsProblem problem = SettingsProblem::none;
    std::string detail;    // for `unreadable`: the file system's description of the failure
};

// Reads the settings file. Never throws, never blocks on a FIFO or device, and reads no more
// than MAX_SETTINGS_BYTES + 1 bytes. Only reads; the file stays as it is.
SettingsRead read_settings(FileSystem& fs, const std::string& file = CONFIG_FILE);

// The settings of read_settings, silently default_settings() when the file cannot serve.
SettingsMap load_config(FileSystem& fs, const std::string& file = CONFIG_FILE);

// Gives the settings file the bytes of serialise_settings(map) as one atomic replacement (see
// FileSystem::replace_file): a reader, and whatever ends the process meanwhile, leaves the old
// file or the new one. Throws FsError when that fails, leaving the old file, and when the
// bytes would be more than MAX_SETTINGS_BYTES, which could not be read back.
void write_config(FileSystem& fs, const SettingsMap& map, const std::string& file = CONFIG_FILE);

}  // namespace varnholt
