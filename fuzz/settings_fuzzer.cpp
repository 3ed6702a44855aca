// Any bytes as a settings file. The reader never crashes or hangs; whatever it takes, the
// writer writes in the file's layout, and reading that gives the same map and writes the same
// bytes again; every value shows as valid UTF-8 in an entry, lone surrogate escapes included. Any text as a path value is written as a file the reader takes back, unchanged
// when the text is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/utf8.h"
#include "settings/settings_file.h"

namespace {

void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

bool valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const varnholt::utf8::Decoded d = varnholt::utf8::decode(text, pos);
        if (d.length == 0) return false;
        pos += d.length;
    }
    return true;
}

// "{" alone on the first line, "}" alone on the last one without a line break after it,
// CR LF line ends, nothing beyond ASCII.
bool in_file_layout(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.substr(0, 3) != "{\r\n" || bytes.back() != '}') return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) return false;
        if (c == '\n' && bytes[i - 1] != '\r') return false;
        if (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
    }
    return bytes.substr(bytes.size() - 3) == "\r\n}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const std::optional<varnholt::SettingsMap> map = varnholt::parse_settings(bytes)) {
        const std::string written = varnholt::serialise_settings(*map);
        require(in_file_layout(written), "the written file has the settings file's layout");
        const std::optional<varnholt::SettingsMap> again = varnholt::parse_settings(written);
        require(again.has_value(), "the written file can be read");
        require(*again == *map, "reading the written file gives the same map");
        require(varnholt::serialise_settings(*again) == written, "writing it again gives the same bytes");
        for (const varnholt::JsonMember& member : *map)
            require(valid_utf8(map->text(member.key)), "every value shows as valid UTF-8");
    }

    varnholt::SettingsMap paths = varnholt::default_settings();
    paths.set_text("src_sg", std::string(bytes));
    const std::optional<varnholt::SettingsMap> read = varnholt::parse_settings(varnholt::serialise_settings(paths));
    require(read.has_value(), "any path text is written as a file the reader takes");
    if (valid_utf8(bytes)) require(read->text("src_sg") == bytes, "a valid UTF-8 path text comes back unchanged");
    return 0;
}
