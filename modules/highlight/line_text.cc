// SPDX-License-Identifier: MIT
// See line_text.h.
#include "line_text.h"

#include "base/utf8.h"

namespace kesto::highlight {
namespace {

void append(LineText& text, char32_t character, uint32_t offset) {
  if (character < 0x10000) {
    text.units.push_back(static_cast<char16_t>(character));
    text.byte_of_unit.push_back(offset);
    return;
  }
  character -= 0x10000;
  text.units.push_back(static_cast<char16_t>(0xD800 + (character >> 10)));
  text.units.push_back(static_cast<char16_t>(0xDC00 + (character & 0x3FF)));
  text.byte_of_unit.push_back(offset);
  text.byte_of_unit.push_back(offset);
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void read_line(std::string_view line, LineText& text) {
  text.units.clear();
  text.byte_of_unit.clear();
  const auto* begin = reinterpret_cast<const unsigned char*>(line.data());
  const auto* end = begin + line.size();
  for (const auto* p = begin; p < end;) {
    auto offset = static_cast<uint32_t>(p - begin);
    Decoded d = *p < 0x80 ? Decoded{*p, 1} : decode_utf8(p, end, false);
    append(text, d.character, offset);
    p += d.length;
  }
  text.byte_of_unit.push_back(static_cast<uint32_t>(line.size()));
}

std::string_view styled_part(std::string_view line, std::size_t cap) {
  if (line.size() <= cap) return line;
  // A UTF-8 sequence is at most 4 bytes: past 3 continuation bytes no
  // sequence that starts before the cap reaches it.
  std::size_t cut = cap;
  while (cut > 0 && cap - cut < 3 && is_continuation(line[cut])) --cut;
  if (is_continuation(line[cut])) cut = cap;
  return line.substr(0, cut);
}

}  // namespace kesto::highlight
