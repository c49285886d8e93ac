// SPDX-License-Identifier: MIT
// What a -u listing asks of a character beyond the printer's own sets: how
// many columns it takes, whether it is drawn over the one before it, and
// the character that it and a following one compose to (canonical
// composition, as NFC makes it; see nfc.h for whole segments).
#pragma once

#include <cstdint>

namespace kesto {

/// The room a character takes on the line.
enum class CharacterWidth : uint8_t {
  none,       ///< drawn as nothing: ZWJ, ZWNJ, the variation selectors, other default ignorables
  combining,  ///< a mark drawn over the character before it, taking no column
  narrow,     ///< one column
  wide,       ///< two columns: East Asian wide and fullwidth characters
};

CharacterWidth character_width(char32_t character);
/// Columns of a width: 0, 0, 1 or 2.
constexpr int columns_of(CharacterWidth width) {
  return width == CharacterWidth::wide ? 2 : width == CharacterWidth::narrow ? 1 : 0;
}

/// The canonical combining class: 0 for a starter.
uint8_t combining_class(char32_t character);
/// The primary composite of two characters (Hangul syllables included), or
/// 0 when they do not compose.
char32_t compose(char32_t first, char32_t second);
/// Whether a character may compose with, or be reordered against, the one
/// before it (a class above 0, or NFC_Quick_Check Maybe): text up to such
/// a character is not yet final.
bool continues_segment(char32_t character);
/// A space separator (General_Category Zs), which prints as blanks.
bool is_space_separator(char32_t character);

/// One level of a character's canonical decomposition: one or two
/// characters (second 0), or first 0 when it has none.
struct CanonicalPair {
  char32_t first = 0, second = 0;
};
CanonicalPair canonical_decomposition(char32_t character);

/// The same questions answered by a binary search of the generated tables,
/// for any character: what the direct table of character_table.h is made
/// from, and what answers beyond it.
CharacterWidth searched_width(char32_t character);
bool searched_continues_segment(char32_t character);
bool searched_space_separator(char32_t character);
CanonicalPair searched_decomposition(char32_t character);

}  // namespace kesto
