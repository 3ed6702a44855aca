#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnholt::winpath {

// The tag Windows gives the reparse point of a symbolic link.
inline constexpr unsigned long REPARSE_TAG_SYMLINK = 0xA000000CUL;

// The link text held in the reparse data of a symbolic link, as FSCTL_GET_REPARSE_POINT gives
// it: a 32-bit tag, a 16-bit data length and a reserved 16 bits; then the offsets and lengths
// (in bytes, 16 bits each) of the substitute name and the print name, 32 bits of flags, and
// the buffer both names lie in, UTF-16, little-endian. The print name is the text as it was
// given; when it is empty, the substitute name serves, without its "\??\" prefix. Nothing
// for data of another tag or whose names lie outside the bytes.
std::optional<std::u16string> symlink_text_from_reparse_data(std::string_view bytes);

}  // namespace varnholt::winpath
