#pragma once

#include <string>
#include <string_view>

#include "settings/json_value.h"

namespace varnholt::cli {

// Writes the text to standard output as it is.
void print(std::string_view text);

// Writes the value to standard output as indented JSON (pure ASCII, non-ASCII as \u escapes)
// and a line break.
void print_json(const JsonValue& value);

JsonValue json_count(long long count);

// The text padded with blanks to `width` characters (code points, not bytes).
std::string padded(std::string_view text, std::size_t width);

}  // namespace varnholt::cli
