// SPDX-License-Identifier: MIT
// The properties a -u listing asks of every character beyond ASCII, for
// the Basic Multilingual Plane in one table looked up directly: text
// mostly beyond ASCII (Cyrillic, Greek, CJK) asks them of each character,
// and a binary search of each property's ranges cost more than printing
// the character. Characters beyond the plane, which are rare, keep the
// searches (unicode.cc).
//
// Invariants:
//   - for every c below table_planes_end, bmp_properties(c) says what the
//     searches of unicode_tables say of it: its width, whether it continues
//     a segment (a combining class above 0, or NFC_Quick_Check Maybe),
//     whether it has a canonical decomposition (Hangul syllables
//     included), whether it is a space separator, and whether alone it
//     is its own NFC (tests/character_table_test.cc holds that bit to the
//     whole normalization);
//   - the table is made once, before main, from the same
//     generated tables, and never changes; it shares blocks of 256 code
//     points that hold the same properties (most of the plane is wide CJK
//     or narrow letters), so it takes a few tens of KiB.
// tests/character_table_test.cc holds every code point of the plane to the
// searches.
#pragma once

#include <cstdint>

#include "base/unicode.h"

namespace kesto {

inline constexpr char32_t table_planes_end = 0x10000;

/// A character's properties, in one byte.
struct CharacterProperties {
  static constexpr uint8_t width_mask = 3;  ///< a CharacterWidth
  static constexpr uint8_t continues = 4;
  static constexpr uint8_t decomposes = 8;
  static constexpr uint8_t space = 16;
  /// Alone, it is its own NFC: no decomposition, or one that composes
  /// back to it (a primary composite).
  static constexpr uint8_t own_nfc = 32;
  uint8_t bits = 0;

  CharacterWidth width() const { return static_cast<CharacterWidth>(bits & width_mask); }
  bool continues_segment() const { return (bits & continues) != 0; }
  bool decomposes_canonically() const { return (bits & decomposes) != 0; }
  bool is_space_separator() const { return (bits & space) != 0; }
  bool is_own_nfc() const { return (bits & own_nfc) != 0; }
};

namespace character_table_detail {
struct Table {
  const uint8_t* block_of;       ///< 256 entries: which block holds each 256 code points
  const CharacterProperties* blocks;  ///< blocks of 256
};
/// Made before main, from constant tables; constant from then on.
extern const Table table;
}  // namespace character_table_detail

/// The properties of c, which is below table_planes_end.
inline CharacterProperties bmp_properties(char32_t c) {
  const character_table_detail::Table& t = character_table_detail::table;
  return t.blocks[std::size_t{t.block_of[c >> 8]} * 256 + (c & 0xFF)];
}

}  // namespace kesto
