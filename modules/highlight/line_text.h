// SPDX-License-Identifier: MIT
// A line's bytes as the UTF-16 text the library reads, and the way back:
// the byte where each UTF-16 unit's character starts. The bytes are read
// as kesto reads UTF-8 (base/utf8.h), so that every offset handed back
// falls where kesto's own reading starts a character, and a byte that is
// no UTF-8 stands for one character and shifts nothing after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::highlight {

struct LineText {
  std::u16string units;
  /// For each unit, the offset of its character's first byte; one more
  /// entry, the line's length, stands for the end.
  std::vector<uint32_t> byte_of_unit;
};

/// Fills text with the line; the buffers are kept from line to line.
void read_line(std::string_view line, LineText& text);

/// The first bytes of a line that the library styles: at most cap, cut
/// before a character that the cap would split.
std::string_view styled_part(std::string_view line, std::size_t cap);

}  // namespace kesto::highlight
