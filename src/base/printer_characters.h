// SPDX-License-Identifier: MIT
// Which byte of which symbol set prints a character: Windows Latin 1 first,
// the PC-8 set for the box drawing, shades and signs that only it holds,
// and '?' for everything else.
#pragma once

namespace kesto {

enum class SymbolSet : unsigned char { windows_latin_1, pc8 };

struct PrinterCharacter {
  SymbolSet set;
  unsigned char byte;
};

/// How the printer prints a character that is not a control character.
PrinterCharacter printer_character(char32_t character);
/// Whether one of the printer's own sets holds the character; the others
/// print as '?', or in a soft font with -u.
inline bool has_printer_character(char32_t character) {
  return character == U'?' || printer_character(character).byte != '?';
}

}  // namespace kesto
