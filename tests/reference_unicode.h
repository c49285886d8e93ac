// SPDX-License-Identifier: MIT
// The reference printer's own reading of the Unicode Character Database
// (Debian's unicode-data, in /usr/share/unicode), shared with none of
// kesto's tables: Normalization Form C of a whole text, written the plain
// way the standard describes it, and what room a character takes.
#pragma once

#include <string>

namespace kesto::testing {

/// A text in NFC: every character fully decomposed, the marks put in
/// canonical order, then composed again (UAX #15).
std::u32string reference_nfc(const std::u32string& text);

/// How a character that neither resident set holds prints.
enum class ReferenceRoom {
  nothing,  ///< Default_Ignorable_Code_Point
  mark,     ///< a combining class above 0, or General_Category Mn or Me
  space,    ///< General_Category Zs: blanks
  narrow,
  wide,  ///< East_Asian_Width W or F, and the ranges that default to W
};
ReferenceRoom reference_room(char32_t c);
/// East_Asian_Width W or F (or a default W range).
bool reference_wide(char32_t c);
/// The canonical combining class: 0 for a starter.
int reference_class(char32_t c);

}  // namespace kesto::testing
