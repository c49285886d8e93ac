// SPDX-License-Identifier: MIT
// Sizing and drawing one glyph; see draw_glyph.h. The size is worked out
// from the glyph's metrics in font units, so that a glyph is drawn once at
// its size; only where hinting moves its edges past the cell is it drawn
// again, a little smaller.
#include "draw_glyph.h"

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace kesto::glyphs {
namespace {

// Dots per font unit across and down, how far the drawing moves down, and
// where the glyph's advance starts within its columns.
struct Scale {
  double x, y;
  double down = 0;
  double indent = 0;
};

// Box drawing and block elements span the whole cell, so that they join
// their neighbours on the line and on the lines above and below.
bool spans_the_cell(char32_t c) { return c >= 0x2500 && c <= 0x259F; }

// The widest glyph of these columns, which never reaches the next cell;
// the glyphs that join theirs fill the cell as the printer rounds it.
double room_of(const Cell& cell, int columns, bool joins) {
  double exact = columns * cell.column_width;
  return joins ? std::ceil(exact) : std::floor(exact);
}

FT_Glyph_Metrics unscaled_metrics(FT_Face face, FT_UInt index) {
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return {};
  return face->glyph->metrics;
}

// A wide character's font is a CJK one, whose typographic ascender and
// descender bound its em box: that box fits the line, the same for every
// character of the font.
double em_box_limit(FT_Face face, const Cell& cell) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 == nullptr || os2->sTypoAscender <= 0 || os2->sTypoDescender >= 0) return HUGE_VAL;
  if (os2->sTypoAscender - os2->sTypoDescender > face->units_per_EM * 11 / 10) return HUGE_VAL;
  return std::min(cell.ascent / double(os2->sTypoAscender), cell.descent / double(-os2->sTypoDescender));
}

// The full block's height is the height the font's line glyphs span.
Scale joining_scale(FT_Face face, const FT_Glyph_Metrics& m, int columns, const Cell& cell) {
  FT_UInt block = FT_Get_Char_Index(face, 0x2588);
  FT_Glyph_Metrics b = block != 0 ? unscaled_metrics(face, block) : FT_Glyph_Metrics{};
  double top = b.height > 0 ? double(b.horiBearingY) : double(face->ascender);
  double bottom = b.height > 0 ? double(b.horiBearingY - b.height) : double(face->descender);
  double x = room_of(cell, columns, true) / double(m.horiAdvance > 0 ? m.horiAdvance : face->units_per_EM);
  double y = (cell.ascent + cell.descent) / std::max(1.0, top - bottom);
  return {x, y, top * y - cell.ascent, 0};
}

// The em of a monospaced font at this pitch (its advance 0.6 em, or 1 em
// for a wide character), smaller for a glyph that advances further, and for
// a wide one the font's em box within the line; the advance centred in the
// columns.
Scale nominal_scale(FT_Face face, FT_Pos advance, int columns, bool mark, const Cell& cell) {
  const double room = room_of(cell, columns, false);
  double s = columns * cell.column_width / (columns == 1 ? 0.6 : 1.0) / face->units_per_EM;
  if (advance > 0 && !mark) s = std::min(s, columns * cell.column_width / double(advance));
  if (columns == 2) s = std::min(s, em_box_limit(face, cell));
  double indent = advance > 0 && !mark ? std::max(0.0, (room - advance * s) / 2) : 0;
  return {s, s, 0, indent};
}

// Smaller still for a glyph wider than its room or taller than the line.
Scale fitting_scale(FT_Face face, const FT_Glyph_Metrics& m, int columns, bool mark, const Cell& cell) {
  const double room = room_of(cell, columns, false);
  double s = nominal_scale(face, m.horiAdvance, columns, mark, cell).x;
  if (m.width > 0) s = std::min(s, room / double(m.width));
  if (m.horiBearingY > 0) s = std::min(s, cell.ascent / double(m.horiBearingY));
  double depth = double(m.height - m.horiBearingY);
  if (depth > 0) s = std::min(s, cell.descent / depth);
  double indent = m.horiAdvance > 0 && !mark ? std::max(0.0, (room - m.horiAdvance * s) / 2) : 0;
  return {s, s, 0, indent};
}

bool set_scale(Face& f, const Scale& scale) {
  auto size = [&f](double per_unit) {
    return static_cast<FT_F26Dot6>(std::max(64.0, std::round(per_unit * f.face->units_per_EM * 64)));
  };
  FT_F26Dot6 width = size(scale.x), height = size(scale.y);
  if (width == f.width && height == f.height) return true;
  // At 72 dots per inch a point is a dot.
  if (FT_Set_Char_Size(f.face, width, height, 72, 72) != 0) return false;
  f.width = width;
  f.height = height;
  return true;
}

bool render(Face& f, FT_UInt index, const Scale& scale) {
  return set_scale(f, scale) && FT_Load_Glyph(f.face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0 &&
         FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_MONO) == 0 &&
         f.face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
}

void copy_bitmap(const FT_Bitmap& bitmap, Drawn& drawn) {
  const int row_bytes = (drawn.width + 7) / 8;
  drawn.rows.assign(static_cast<std::size_t>(row_bytes * drawn.height), 0);
  for (int y = 0; y < drawn.height; ++y) {
    const unsigned char* from = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
    std::copy(from, from + row_bytes, drawn.rows.begin() + y * row_bytes);
  }
  if (drawn.width % 8 == 0) return;
  const auto mask = static_cast<unsigned char>(0xFF << (8 - drawn.width % 8));
  for (int y = 0; y < drawn.height; ++y) drawn.rows[static_cast<std::size_t>(y * row_bytes + row_bytes - 1)] &= mask;
}

// Where the drawn bitmap stands in the cell: a mark centred, any other
// glyph as its font places it, moved in where it would stick out.
void place(const FT_GlyphSlot slot, const Scale& scale, double room, bool mark, Drawn& drawn) {
  drawn.width = static_cast<int>(slot->bitmap.width);
  drawn.height = static_cast<int>(slot->bitmap.rows);
  int left = mark ? static_cast<int>(room - drawn.width) / 2
                  : slot->bitmap_left + static_cast<int>(std::lround(scale.indent));
  drawn.left = std::max(0, std::min(left, static_cast<int>(room) - drawn.width));
  drawn.top = slot->bitmap_top - static_cast<int>(std::lround(scale.down));
}

bool fits(const Drawn& d, double room, const Cell& cell) {
  return d.width <= room && d.top <= cell.ascent && d.height - d.top <= cell.descent;
}


// Drawn at the nominal size, which most glyphs fit; else sized from its
// metrics, and where hinting still moves an edge past the cell, a little
// smaller again.
bool draw_to_fit(Face& f, FT_UInt index, int columns, bool mark, const Cell& cell, Drawn& drawn) {
  FT_Fixed advance = 0;
  if (FT_Get_Advance(f.face, index, FT_LOAD_NO_SCALE, &advance) != 0) return false;
  Scale scale = nominal_scale(f.face, advance, columns, mark, cell);
  const double room = room_of(cell, columns, false);
  if (!render(f, index, scale)) return false;
  place(f.face->glyph, scale, room, mark, drawn);
  if (fits(drawn, room, cell)) return true;
  scale = fitting_scale(f.face, unscaled_metrics(f.face, index), columns, mark, cell);
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!render(f, index, scale)) return false;
    place(f.face->glyph, scale, room, mark, drawn);
    if (fits(drawn, room, cell)) break;
    scale.x *= 0.96;
    scale.y *= 0.96;
  }
  return true;
}

}  // namespace

bool draw_glyph(Face& f, char32_t character, int columns, bool mark, const Cell& cell, Drawn& drawn) {
  FT_UInt index = FT_Get_Char_Index(f.face, character);
  if (index == 0 || !FT_IS_SCALABLE(f.face)) return false;
  if (spans_the_cell(character) && !mark) {
    Scale scale = joining_scale(f.face, unscaled_metrics(f.face, index), columns, cell);
    if (!render(f, index, scale)) return false;
    place(f.face->glyph, scale, room_of(cell, columns, true), false, drawn);
  } else if (!draw_to_fit(f, index, columns, mark, cell, drawn)) {
    return false;
  }
  copy_bitmap(f.face->glyph->bitmap, drawn);
  return true;
}

}  // namespace kesto::glyphs
