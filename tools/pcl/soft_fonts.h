// SPDX-License-Identifier: MIT
// Soft fonts: PCL bitmap fonts that a job downloads, read as the PCL 5
// documentation lays them out. A font header (ESC )s#W, header format 0:
// 64 bytes of big-endian fields) creates the font with the current font ID
// (ESC *c#D); each character download (ESC (s#W, descriptor format 4, class
// 1 dots or class 2 run lengths) adds the character with the current
// character code (ESC *c#E). ESC (#X and ESC )#X select a font by its ID;
// ESC *c#F deletes and keeps fonts; ESC E deletes the temporary ones.
//
// What a printer cannot read (a header too short, a format or value out of
// its range, a character for a font that has no header, a character whose
// orientation is not its font's, run lengths that overrun a row) is an
// error at the byte of its command. Two things a printer passes over are
// errors too, as a sender's mistakes: a character whose dots stop short in
// a block that is not full (a printer leaves the rest blank), and a
// selection of an ID no font has.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "pcl/page_model.h"

namespace kesto::pcl {

struct SoftFont {
  int font_type = 0;  ///< 0: codes 32-127; 1: 32-127 and 160-255; 2: 0-255
  bool proportional = false;
  int orientation = 0;  ///< 0 portrait, 1 landscape, 2 reverse portrait, 3 reverse landscape
  int baseline = 0;     ///< dots from the cell's top
  int cell_width = 0;
  int cell_height = 0;
  int pitch = 0;   ///< quarter dots: the default HMI
  int height = 0;  ///< quarter dots
  int style = 0;
  int weight = 0;
  int typeface = 0;
  bool permanent = false;
  std::size_t bytes = 0;  ///< of printer memory, the header's and the characters'
  std::map<unsigned, std::shared_ptr<const SoftCharacter>> characters;
};

/// A character whose dots come in more than one block: the first block's
/// descriptor and the data so far.
struct CharacterInProgress {
  int font_id = 0;
  unsigned code = 0;
  int font_class = 1;
  int orientation = 0;
  int left = 0, top = 0, width = 0, height = 0, delta_x = 0;
  std::string data;
};

struct SoftFonts {
  std::map<int, SoftFont> fonts;
  int font_id = 0;    ///< ESC *c#D
  unsigned code = 0;  ///< ESC *c#E
  std::size_t bytes = 0;
  std::optional<CharacterInProgress> last;  ///< the last character, which a continuation block lengthens
};

using SoftFault = std::optional<PclError>;

/// ESC )s#W: data is the whole header, offset the byte of its command.
SoftFault define_font(SoftFonts& fonts, std::string_view data, std::size_t offset, std::size_t memory);
/// ESC (s#W: a character descriptor and its data, or a continuation block.
SoftFault define_character(SoftFonts& fonts, std::string_view data, std::size_t offset, std::size_t memory);
/// ESC *c#F; operation 6 (copy a resident font) is not modelled.
SoftFault control_fonts(SoftFonts& fonts, int64_t operation, std::size_t offset);
void delete_temporary_fonts(SoftFonts& fonts);

/// Whether a byte prints a character of a font of the type, or passes.
bool prints_in_font_type(int font_type, unsigned char byte);
/// The characteristics that selecting the font by its ID gives.
Font font_of(const SoftFont& font, int id);

}  // namespace kesto::pcl
