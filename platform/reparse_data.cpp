#include "platform/reparse_data.h"

#include <cstddef>
#include <cstdint>

namespace varnholt::winpath {

namespace {

// Little-endian fields, read byte by byte so that neither alignment nor the host's order matters.
std::uint32_t field(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    // Builds the value from the highest byte down, so bytes 0C 00 00 A0 give 0xA000000C.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

constexpr std::size_t header_size = 20;  // tag, lengths, name offsets and lengths, flags

std::optional<std::u16string> name_at(std::string_view bytes, std::size_t offset, std::size_t length) {
    const std::size_t start = header_size + offset;
    // Offsets count from the header's end; an odd length or a name past the bytes gives nothing.
    if (length % 2 != 0 || start + length > bytes.size()) return std::nullopt;
    std::u16string name(length / 2, u'\0');
    for (std::size_t i = 0; i < name.size(); ++i) name[i] = static_cast<char16_t>(field(bytes, start + 2 * i, 2));
    return name;
}

}  // namespace

std::optional<std::u16string> symlink_text_from_reparse_data(std::string_view bytes) {
    if (bytes.size() < header_size || field(bytes, 0, 4) != REPARSE_TAG_SYMLINK) return std::nullopt;
    const std::size_t print_length = field(bytes, 14, 2);
    if (print_length > 0) return name_at(bytes, field(bytes, 12, 2), print_length);
    std::optional<std::u16string> substitute = name_at(bytes, field(bytes, 8, 2), field(bytes, 10, 2));
    if (substitute && substitute->rfind(u"\\??\\", 0) == 0) substitute->erase(0, 4);
    return substitute;
}

}  // namespace varnholt::winpath
