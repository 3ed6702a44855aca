// Any bytes as one of Steam's KeyValues files. The reader never crashes, hangs or nests deeper
// than its bound, and what it takes holds only what a quoted text can: no NUL.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "mods/key_values.h"

namespace {

void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

void check(const varnholt::KeyValue& entry, int depth) {
    require(depth <= varnholt::KEY_VALUES_MAX_DEPTH, "no deeper than the bound");
    require(entry.key.find('\0') == std::string::npos && entry.text.find('\0') == std::string::npos, "no NUL");
    require(entry.is_block || entry.block.empty(), "only a block holds entries");
    for (const varnholt::KeyValue& child : entry.block) check(child, depth + (child.is_block ? 1 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<varnholt::KeyValue> root = varnholt::parse_key_values(text)) check(*root, 0);
    return 0;
}
