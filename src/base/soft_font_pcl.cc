// SPDX-License-Identifier: MIT
// The printer language of soft fonts (pcl.h): font headers, character
// downloads and the runs that print their characters. Numbers in headers
// and descriptors are big-endian, distances in dots, pitch and heights in
// quarter dots.
//
// A landscape font's bitmaps lie on the physical page, which the landscape
// page is turned 90 degrees counterclockwise from: a dot row of the data
// runs across the page's lines, from the top of the character to its
// bottom, and the rows go from the character's right edge to its left. The
// offsets are taken on the physical page too: the left offset is minus the
// glyph's height above the baseline, the top offset is where its right
// edge stands from the cell's left edge.
#include <algorithm>

#include "base/pcl.h"

namespace kesto {
namespace {

constexpr char shift_out = '\x0e';
constexpr char backspace = '\b';

// The line is 35 dots; the baseline is three quarters of a line below its
// top, as the cursor of the first row stands three quarters of a line below
// the top margin.
constexpr int cell_height = soft_cell_ascent + soft_cell_descent;
constexpr int cell_width = soft_glyph_width(2);
// A column is 1/17 inch: 70 quarter dots and 150/1024 dot.
constexpr int pitch_quarter_dots = 70;
constexpr int pitch_extended = 150;
constexpr int height_quarter_dots = 4 * cell_height;  // 8.4 points
constexpr int x_height_quarter_dots = 4 * 16;
constexpr unsigned char landscape = 1;
// A symbol set of the form #X has no symbol set command: the font is only
// ever selected by its ID, never by characteristics in its place.
constexpr int symbol_set = 0 * 32 + ('X' - 64);
constexpr int underline_distance = -4;
constexpr int underline_height = 3;
constexpr char font_name[] = "kesto glyphs    ";
static_assert(sizeof font_name == 17);

constexpr int max_block = 32767;
constexpr int descriptor_size = 16;
constexpr int max_dimension = 16384;

void put_u16(unsigned char* at, int value) {
  at[0] = static_cast<unsigned char>((value >> 8) & 0xff);
  at[1] = static_cast<unsigned char>(value & 0xff);
}

std::array<unsigned char, descriptor_size> character_descriptor(const GlyphBitmap& glyph) {
  std::array<unsigned char, descriptor_size> d{};
  d[0] = 4;  // format: LaserJet bitmap
  d[1] = 0;  // not a continuation
  d[2] = 14;  // descriptor size
  d[3] = 1;  // class: uncompressed raster
  d[4] = landscape;
  put_u16(&d[6], -glyph.top);
  put_u16(&d[8], glyph.left + glyph.width);
  put_u16(&d[10], glyph.height);
  put_u16(&d[12], glyph.width);
  // Used by proportional fonts only; it says the one column all the same.
  put_u16(&d[14], pitch_quarter_dots);
  return d;
}

// Physical row r is the glyph's column width - 1 - r, read from its top.
void put_landscape_rows(OutputStream& out, const GlyphBitmap& glyph) {
  const int row_bytes = (glyph.height + 7) / 8;
  unsigned char row[max_dimension / 8];
  for (int r = 0; r < glyph.width; ++r) {
    std::fill(row, row + row_bytes, 0);
    int x = glyph.width - 1 - r;
    for (int y = 0; y < glyph.height; ++y)
      if (glyph.dot(x, y)) row[y / 8] |= static_cast<unsigned char>(0x80 >> (y % 8));
    put(out, reinterpret_cast<const char*>(row), static_cast<std::size_t>(row_bytes));
  }
}

}  // namespace

std::array<unsigned char, 64> soft_font_header() {
  std::array<unsigned char, 64> h{};
  put_u16(&h[0], 64);  // descriptor size
  h[2] = 0;            // header format: PCL bitmap
  h[3] = 1;            // font type: codes 32 to 127 and 160 to 255
  put_u16(&h[6], soft_cell_ascent);  // baseline, from the cell's top
  put_u16(&h[8], cell_width);
  put_u16(&h[10], cell_height);
  h[12] = landscape;
  h[13] = 0;  // fixed spacing
  put_u16(&h[14], symbol_set);
  put_u16(&h[16], pitch_quarter_dots);
  put_u16(&h[18], height_quarter_dots);
  put_u16(&h[20], x_height_quarter_dots);
  h[28] = 2;  // letter quality
  h[30] = static_cast<unsigned char>(underline_distance);
  h[31] = underline_height;
  put_u16(&h[32], height_quarter_dots);  // text height: the line
  put_u16(&h[34], pitch_quarter_dots);   // text width
  put_u16(&h[36], 32);                   // first code
  put_u16(&h[38], 255);                  // last code
  h[40] = pitch_extended;
  std::copy(font_name, font_name + 16, h.begin() + 48);
  return h;
}

void put_soft_font_id(OutputStream& out, int font_id) {
  put(out, "\033*c");
  put_int(out, font_id);
  put(out, 'D');
}

void put_soft_font_header(OutputStream& out) {
  static const std::array<unsigned char, 64> header = soft_font_header();
  put(out, "\033)s64W");
  put(out, reinterpret_cast<const char*>(header.data()), header.size());
}

bool put_soft_glyph(OutputStream& out, int code, const GlyphBitmap& glyph) {
  if (glyph.width < 1 || glyph.height < 1 || glyph.width > max_dimension || glyph.height > max_dimension)
    return false;
  if (glyph.top < -max_dimension || glyph.top > max_dimension || glyph.left < -max_dimension ||
      glyph.left + glyph.width > max_dimension)
    return false;
  if (glyph.rows.size() < static_cast<std::size_t>(glyph.height * glyph.row_bytes())) return false;
  const long data = static_cast<long>(glyph.width) * ((glyph.height + 7) / 8);
  if (descriptor_size + data > max_block) return false;
  put(out, "\033*c");
  put_int(out, code);
  put(out, "E\033(s");
  put_int(out, static_cast<int>(descriptor_size + data));
  put(out, 'W');
  auto descriptor = character_descriptor(glyph);
  put(out, reinterpret_cast<const char*>(descriptor.data()), descriptor.size());
  put_landscape_rows(out, glyph);
  return true;
}

char* put_soft_character(char* dest, SoftRun& run, SoftGlyph glyph) {
  if (run.font_id != glyph.font_id) {
    *dest++ = '\033';
    *dest++ = ')';
    char digits[5];
    int n = 0;
    for (unsigned id = glyph.font_id; n == 0 || id != 0; id /= 10) digits[n++] = static_cast<char>('0' + id % 10);
    while (n > 0) *dest++ = digits[--n];
    *dest++ = 'X';
    run.font_id = glyph.font_id;
  }
  if (!run.open) *dest++ = shift_out;
  run.open = true;
  // The backspace after the font: it moves back by the soft font's pitch.
  if (glyph.columns == 0) *dest++ = backspace;
  *dest++ = static_cast<char>(glyph.code);
  if (glyph.columns == 2) *dest++ = ' ';
  return dest;
}

void put_soft_character(OutputStream& out, SoftRun& run, SoftGlyph glyph) {
  char* dest = room_for(out, soft_character_most_bytes);
  out.used += static_cast<std::size_t>(put_soft_character(dest, run, glyph) - dest);
}

}  // namespace kesto
