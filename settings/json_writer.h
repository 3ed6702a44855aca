#pragma once

#include <string>
#include <string_view>

#include "settings/json_value.h"

namespace varnholt {

// Appends the text as a JSON string in pure ASCII: quote and backslash get a backslash;
// control characters take \b \f \n \r \t where these exist and \u00XX otherwise; DEL and
// every character beyond ASCII become \u escapes with lower-case hex digits, a character
// beyond U+FFFF a surrogate pair, a lone surrogate kept in a string (see JsonValue) its own
// escape. Any other byte that is no part of well-formed UTF-8 is written as \ufffd, so that
// the output is always valid JSON.
void append_json_string(std::string& out, std::string_view text);

// Appends the value in the settings file's layout: a non-empty array or object opens on
// the current line, puts each element or member on a line of its own indented by four
// blanks per level below `level`, and closes on a line indented for `level`; lines end
// with CR LF; empty ones are [] and {}. Nothing follows the closing bracket.
void append_json_indented(std::string& out, const JsonValue& value, int level);
void append_json_indented(std::string& out, const JsonValue::Object& members, int level);

// The value on one line without any blank: {"a":[1,2]}.
std::string json_compact(const JsonValue& value);

}  // namespace varnholt
