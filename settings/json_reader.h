#pragma once

#include <optional>
#include <string_view>

#include "settings/json_value.h"

namespace varnholt {

// The deepest nesting of arrays and objects the reader accepts, the outermost one counted.
// Reading, writing and destroying a value all recurse once per level; this bound keeps
// them far from the stack's end even on a 1 MB Windows main-thread stack or under
// AddressSanitizer, and no settings file needs more.
inline constexpr int MAX_JSON_DEPTH = 1024;

// Reads one JSON text (RFC 8259) from UTF-8 bytes: any value at the top, surrounded by
// nothing but whitespace. Returns nullopt when the bytes are no such text, which includes
// a byte-order mark, invalid UTF-8, the tokens NaN and Infinity, and nesting deeper than
// MAX_JSON_DEPTH. An escape of a surrogate without its partner ("\ud800") is valid JSON and
// is kept as that lone surrogate (see JsonValue). Of two members of one object with the
// same key, the later value wins and stays at the first one's position. Numbers keep the
// text of their token.
std::optional<JsonValue> parse_json(std::string_view bytes);

}  // namespace varnholt
