#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

// One entry of a KeyValues text (the format of Steam's .vdf and .acf files): a key with
// either a text or a block of entries.
struct KeyValue {
    std::string key;
    std::string text;
    std::vector<KeyValue> block;
    bool is_block = false;

    // The first entry of the block whose key is `key` regardless of ASCII case, as Steam reads
    // its keys; nullptr when there is none or this is no block.
    const KeyValue* find(std::string_view key) const;
    // The text of that entry, or nothing when it is missing or a block.
    std::optional<std::string> text_of(std::string_view key) const;
};

// The largest text and the deepest nesting read; anything beyond is refused.
inline constexpr std::size_t KEY_VALUES_MAX_BYTES = 1 << 20;
inline constexpr int KEY_VALUES_MAX_DEPTH = 16;

// Reads a KeyValues text as Steam writes it: quoted keys, each followed by a quoted text or a
// block in braces; blanks, tabs and line breaks between them; "//" comments to the end of the
// line. Inside quotes, \\ \" \n and \t stand for themselves. The whole text becomes one block
// (the top-level entries). Anything else - an unquoted word, another escape, a NUL, a missing
// brace, more than KEY_VALUES_MAX_DEPTH levels or KEY_VALUES_MAX_BYTES bytes - gives nothing.
std::optional<KeyValue> parse_key_values(std::string_view text);

}  // namespace varnholt
