// SPDX-License-Identifier: MIT
// See utf8.h: the decoder itself is inline there.
#include "base/utf8.h"

#include <algorithm>

namespace kesto {
namespace {

// The characters of Windows-1252's bytes 0x80 to 0x9F; 0 where it has none.
constexpr char32_t windows_1252_80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

constexpr char32_t replacement = 0xFFFD;

}  // namespace

char32_t windows_latin_1_character(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) {
    char32_t c = windows_1252_80[byte - 0x80];
    return c != 0 ? c : replacement;
  }
  return byte;
}

std::size_t character_offset(std::string_view text, Encoding encoding, std::size_t n) {
  if (encoding == Encoding::bytes) return std::min(n, text.size());
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  const unsigned char* p = begin;
  for (; n > 0 && p < end; --n) p += *p >= 0x80 ? decode_utf8(p, end, false).length : 1;
  return static_cast<std::size_t>(p - begin);
}

std::size_t character_count(std::string_view text, Encoding encoding) {
  if (encoding == Encoding::bytes) return text.size();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  std::size_t count = 0;
  for (; p < end; ++count) p += *p >= 0x80 ? decode_utf8(p, end, false).length : 1;
  return count;
}

}  // namespace kesto
