// SPDX-License-Identifier: MIT
// One character drawn with FreeType as one bit a dot, sized to its columns
// and to the line: a monospaced font's em at the column's pitch, smaller
// where the glyph would not fit, on the baseline.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

namespace kesto::glyphs {

struct Cell {
  double column_width = 0;  ///< dots
  int ascent = 0;           ///< dots above the baseline
  int descent = 0;          ///< dots below it
};

/// As the module hands it out: see kesto_glyph.
struct Drawn {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<unsigned char> rows;
};

/// A face and the size it was last set to: a TrueType face runs its
/// hinting program again at every size set, so the same size is set once.
struct Face {
  FT_Face face = nullptr;
  FT_F26Dot6 width = 0, height = 0;
};

/// Draws a character of a face in `columns` columns (a mark centred in
/// one); false when the face has no glyph for it or cannot draw it.
bool draw_glyph(Face& face, char32_t character, int columns, bool mark, const Cell& cell, Drawn& drawn);

}  // namespace kesto::glyphs
