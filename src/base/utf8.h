// SPDX-License-Identifier: MIT
// Reading UTF-8 text one character at a time, with the bytes of other
// encodings taken as Windows Latin 1, so that Latin-1 and Windows-1252
// files read right too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kesto {

/// How the bytes of files and names become characters: each byte is one
/// (the printer's own set shows it), or they are read as UTF-8 (-u).
enum class Encoding : uint8_t { bytes, utf8 };

/// The character at the front of some bytes and how many bytes it took.
struct Decoded {
  char32_t character = 0;
  std::size_t length = 0;  ///< 0: the bytes end inside a sequence; wait for more
};

/// The Windows Latin 1 character of one byte; U+FFFD where the set has none.
char32_t windows_latin_1_character(unsigned char byte);

namespace utf8_detail {

inline bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The range the second byte of a sequence must lie in, by its first byte,
// as the Unicode standard's table 3-7 of well-formed sequences has it;
// empty (low > high) for a byte that starts no sequence.
struct SecondByte {
  unsigned char low, high;
  std::size_t length;
};

inline SecondByte second_byte(unsigned char first) {
  if (first >= 0xC2 && first <= 0xDF) return {0x80, 0xBF, 2};
  if (first == 0xE0) return {0xA0, 0xBF, 3};
  if (first == 0xED) return {0x80, 0x9F, 3};  // no surrogates
  if (first >= 0xE1 && first <= 0xEF) return {0x80, 0xBF, 3};
  if (first == 0xF0) return {0x90, 0xBF, 4};
  if (first >= 0xF1 && first <= 0xF3) return {0x80, 0xBF, 4};
  if (first == 0xF4) return {0x80, 0x8F, 4};  // at most U+10FFFF
  return {1, 0, 1};
}

inline Decoded single(unsigned char byte) { return {windows_latin_1_character(byte), 1}; }

}  // namespace utf8_detail

/// The character at p, which holds a byte of 0x80 or above. A well-formed
/// sequence (shortest form, at most U+10FFFF, no surrogates) is its
/// character; a byte that starts none is the Windows Latin 1 character of
/// that byte (U+FFFD for the five codes that set leaves undefined), one byte
/// long. When [p, end) stops inside what may still become a well-formed
/// sequence, the length is 0, unless more is to come (more false): then the
/// first byte stands alone. Inline: a listing of text beyond ASCII asks for
/// each of its characters.
inline Decoded decode_utf8(const unsigned char* p, const unsigned char* end, bool more) {
  using namespace utf8_detail;
  SecondByte rule = second_byte(p[0]);
  if (rule.low > rule.high) return single(p[0]);
  char32_t c = p[0] & (0x7F >> rule.length);
  for (std::size_t i = 1; i < rule.length; ++i) {
    if (p + i == end) return more ? Decoded{0, 0} : single(p[0]);
    unsigned char b = p[i];
    bool fits = i == 1 ? b >= rule.low && b <= rule.high : continuation(b);
    if (!fits) return single(p[0]);
    c = (c << 6) | (b & 0x3F);
  }
  return {c, rule.length};
}

/// The byte-order mark that a file may start with.
inline constexpr unsigned char byte_order_mark[3] = {0xEF, 0xBB, 0xBF};

/// How many characters a whole text holds: a name is padded and shortened
/// by its characters, and never cut inside one.
std::size_t character_count(std::string_view text, Encoding encoding);
/// Where the character numbered n (from 0) of a whole text starts, or the
/// text's size when it has no more.
std::size_t character_offset(std::string_view text, Encoding encoding, std::size_t n);

}  // namespace kesto
