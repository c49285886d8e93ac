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

/// The character at p, which holds a byte of 0x80 or above. A well-formed
/// sequence (shortest form, at most U+10FFFF, no surrogates) is its
/// character; a byte that starts none is the Windows Latin 1 character of
/// that byte (U+FFFD for the five codes that set leaves undefined), one byte
/// long. When [p, end) stops inside what may still become a well-formed
/// sequence, the length is 0, unless more is to come (more false): then the
/// first byte stands alone.
Decoded decode_utf8(const unsigned char* p, const unsigned char* end, bool more);

/// The Windows Latin 1 character of one byte; U+FFFD where the set has none.
char32_t windows_latin_1_character(unsigned char byte);

/// The byte-order mark that a file may start with.
inline constexpr unsigned char byte_order_mark[3] = {0xEF, 0xBB, 0xBF};

/// How many characters a whole text holds: a name is padded and shortened
/// by its characters, and never cut inside one.
std::size_t character_count(std::string_view text, Encoding encoding);
/// Where the character numbered n (from 0) of a whole text starts, or the
/// text's size when it has no more.
std::size_t character_offset(std::string_view text, Encoding encoding, std::size_t n);

}  // namespace kesto
