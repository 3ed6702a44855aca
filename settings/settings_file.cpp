/*
 * Connects the settings file to a SettingsMap. Reading starts from default_settings, parses the
 * bytes with parse_json and applies every top-level member over the defaults. read_settings adds
 * existence and file-system checks and turns each failure into a SettingsProblem with the defaults
 * in place, and load_config keeps only the map. Writing lays the map out with append_json_indented
 * and hands the bytes to FileSystem::replace_file.
 */
#include "settings/settings_file.h"

#include <exception>
#include <system_error>
#include <utility>

#include "settings/json_reader.h"
#include "settings/json_writer.h"

namespace varnholt {

SettingsMap default_settings() {
    SettingsMap map;
    // Each path key gets an empty string rather than null, so a fresh file writes "" for every
    // path.
    for (const std::string_view key : PATH_KEYS) map.set_text(key, {});
    return map;
}

std::optional<SettingsMap> parse_settings(std::string_view bytes) {
    std::optional<JsonValue> document = parse_json(bytes);
    if (!document) return std::nullopt;
    JsonValue::Object* members = document->if_object();
    // Valid JSON whose top level is no object, such as [] or 42, is rejected.
    if (members == nullptr) return std::nullopt;
    SettingsMap map = default_settings();
    // Values are moved out of the parsed document, which is dropped afterwards; set keeps each
    // path key at its default position.
    for (JsonMember& member : *members) map.set(member.key, std::move(member.value));
    return map;
}

std::string serialise_settings(const SettingsMap& map) {
    std::string out;
    append_json_indented(out, map.members(), 0);
    return out;
}

namespace {

bool is(const std::error_code& code, std::errc condition) {
    // Only codes of the generic category match; a code of another category with the same number
    // does not.
    return code.category() == std::generic_category() && code.value() == static_cast<int>(condition);
}

SettingsRead fell_back(SettingsProblem problem, std::string detail = {}) {
    return {default_settings(), problem, std::move(detail)};
}

}  // namespace

SettingsRead read_settings(FileSystem& fs, const std::string& file) {
    // An absent file is reported before any read is tried.
    if (!fs.exists(file)) return fell_back(SettingsProblem::missing);
    try {
        // The byte limit is passed to the read itself, and its failures arrive as FsError, sorted
        // by error code below.
        std::optional<SettingsMap> map = parse_settings(fs.read_regular_file(file, MAX_SETTINGS_BYTES));
        if (!map) return fell_back(SettingsProblem::not_json);
        return {std::move(*map), SettingsProblem::none, {}};
    } catch (const FsError& e) {
        // A folder or other non-regular target shows up as either of these two codes.
        if (is(e.code(), std::errc::is_a_directory) || is(e.code(), std::errc::invalid_argument))
            return fell_back(SettingsProblem::not_regular);
        if (is(e.code(), std::errc::file_too_large)) return fell_back(SettingsProblem::too_large);
        return fell_back(SettingsProblem::unreadable, e.what());
    } catch (const std::exception& e) {
        return fell_back(SettingsProblem::unreadable, e.what());  // out of memory, say
    }
}

SettingsMap load_config(FileSystem& fs, const std::string& file) { return read_settings(fs, file).settings; }

void write_config(FileSystem& fs, const SettingsMap& map, const std::string& file) {
    const std::string bytes = serialise_settings(map);
    // Laid out, deeply nested extras can grow past what a file of them took. Such a file would
    // load as the defaults next time, and the old one at least keeps the paths it had.
    if (bytes.size() > MAX_SETTINGS_BYTES)
        throw FsError("Cannot write '" + file + "': the settings would take more than 1 MB, more than is read back",
                      FsOperation::write_file, file, std::make_error_code(std::errc::file_too_large));
    fs.replace_file(file, bytes);
}

}  // namespace varnholt
