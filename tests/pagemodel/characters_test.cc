// SPDX-License-Identifier: MIT
// kesto's choice of symbol set and byte for each character, read back
// through the model printer's own tables of what each byte shows.
#include <gtest/gtest.h>

#include "base/printer_characters.h"
#include "pcl/symbol_sets.h"

namespace kesto::pcl {
namespace {

pcl::SymbolSet model_set(kesto::SymbolSet set) {
  return set == kesto::SymbolSet::pc8 ? pcl::SymbolSet::pc8 : pcl::SymbolSet::windows_latin_1;
}

char32_t shown(PrinterCharacter p) { return printed_form(model_set(p.set), p.byte).character; }

// Every character either set can show prints as itself, and Windows Latin 1
// is chosen wherever it has the character.
TEST(Characters, EachCharacterOfBothSetsPrintsAsItself) {
  for (int byte = 0; byte < 256; ++byte) {
    for (pcl::SymbolSet set : {pcl::SymbolSet::windows_latin_1, pcl::SymbolSet::pc8}) {
      Printed form = printed_form(set, static_cast<unsigned char>(byte));
      if (form.effect != ByteEffect::character || form.character < 0x20) {
        continue;
      }
      PrinterCharacter chosen = printer_character(form.character);
      EXPECT_EQ(shown(chosen), form.character) << "U+" << std::hex << static_cast<uint32_t>(form.character);
      if (set == pcl::SymbolSet::windows_latin_1) {
        EXPECT_EQ(chosen.set, kesto::SymbolSet::windows_latin_1);
      }
    }
  }
}

TEST(Characters, LookAlikesAndStrangers) {
  struct {
    char32_t character;
    char32_t shown;
  } cases[] = {
      {U'β', U'ß'},     // PC-8 draws its sharp s as a beta
      {U'μ', U'µ'},     // the Greek mu as the micro sign
      {U'Ω', U'Ω'},     // the ohm sign as the Greek capital omega
      {U'→', U'?'},     // PC-8's arrow right sits on a control code
      {U'中', U'?'},
      {0x1F600, U'?'},
      {0x85, U'?'},     // a C1 control character
      {0xFFFD, U'?'},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(printer_character(c.character)), c.shown) << static_cast<uint32_t>(c.character);
}

}  // namespace
}  // namespace kesto::pcl
