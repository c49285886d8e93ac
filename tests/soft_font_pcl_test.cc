// SPDX-License-Identifier: MIT
// The bytes of soft fonts: the font header, character downloads and the
// runs that print their characters, against bytes worked out by hand from
// the PCL bitmap formats (font header format 0, character descriptor
// format 4 class 1).
#include <gtest/gtest.h>

#include <string>

#include "base/pcl.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

template <typename Writer>
std::string bytes_of(Writer write) {
  return prepared_bytes(write);
}

std::string u8(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// A glyph from rows of '#' and '.', upright.
GlyphBitmap glyph_of(int left, int top, std::initializer_list<const char*> picture) {
  GlyphBitmap g{left, top, static_cast<int>(std::string(*picture.begin()).size()), static_cast<int>(picture.size()), {}};
  g.rows.assign(static_cast<std::size_t>(g.height * g.row_bytes()), 0);
  int y = 0;
  for (const char* row : picture) {
    for (int x = 0; row[x] != '\0'; ++x)
      if (row[x] == '#') g.rows[static_cast<std::size_t>(y * g.row_bytes() + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    ++y;
  }
  return g;
}

TEST(SoftFontPcl, TheFontHeaderIsABitmapHeaderOfFormat0) {
  const std::string expected = u8({
      0x00, 0x40,  // font descriptor size: 64
      0x00,        // header format 0, PCL bitmap
      0x01,        // font type 1: codes 32 to 127 and 160 to 255 print
      0x00, 0x00,  // style MSB, reserved
      0x00, 0x1A,  // baseline position: 26 dots below the cell's top
      0x00, 0x24,  // cell width: 36 dots, two columns
      0x00, 0x23,  // cell height: 35 dots, the line
      0x01,        // orientation: landscape
      0x00,        // spacing: fixed
      0x00, 0x18,  // symbol set 0X: 0 * 32 + ('X' - 64)
      0x00, 0x46,  // pitch: 70 quarter dots
      0x00, 0x8C,  // height: 140 quarter dots, 8.4 points
      0x00, 0x40,  // x-height: 64 quarter dots
      0x00, 0x00,  // width type, style LSB
      0x00, 0x00,  // stroke weight, typeface LSB
      0x00, 0x00,  // typeface MSB, serif style
      0x02, 0x00,  // quality: letter; placement
      0xFC, 0x03,  // underline 4 dots below the baseline, 3 dots thick
      0x00, 0x8C,  // text height: 140 quarter dots
      0x00, 0x46,  // text width: 70 quarter dots
      0x00, 0x20,  // first code: 32
      0x00, 0xFF,  // last code: 255
      0x96, 0x00,  // pitch extended: 150/1024 dot; height extended
      0x00, 0x00,  // cap height: the default
      0x00, 0x00, 0x00, 0x00,  // font number
  }) + "kesto glyphs    ";
  const auto header = soft_font_header();
  EXPECT_TRUE(same_bytes(expected, std::string(header.begin(), header.end())));
  EXPECT_TRUE(same_bytes("\033*c1700D\033)s64W" + expected, bytes_of([](OutputStream& out) {
                           put_soft_font_id(out, 1700);
                           put_soft_font_header(out);
                         })));
}

// Pitch and pitch extended together are the 17-pitch column, 300/17 dots,
// to within 1/1024 dot: a line of 173 columns drifts by less than a dot.
TEST(SoftFontPcl, ThePitchIsTheColumn) {
  const auto h = soft_font_header();
  double pitch_dots = ((h[16] << 8 | h[17]) * 256 + h[40]) / 1024.0;
  EXPECT_NEAR(pitch_dots, 300.0 / 17, 1.0 / 1024);
  EXPECT_LT(173 * (300.0 / 17 - pitch_dots), 1.0);
}

// The glyph's dots turned to the landscape page: physical row r is the
// upright glyph's column width - 1 - r, read from the top, high bit first.
TEST(SoftFontPcl, ACharacterDownloadIsADescriptorOfFormat4AndLandscapeRows) {
  GlyphBitmap glyph = glyph_of(1, 2, {"##.", "..#"});
  const std::string expected = "\033*c65E\033(s19W" + u8({
                                   0x04, 0x00,  // format 4, no continuation
                                   0x0E, 0x01,  // descriptor size 14, class 1: raster
                                   0x01, 0x00,  // landscape, reserved
                                   0xFF, 0xFE,  // left offset: -2, the glyph's height above the baseline
                                   0x00, 0x04,  // top offset: 4, its right edge from the cell's left
                                   0x00, 0x02,  // character width on the page: the glyph's 2 rows
                                   0x00, 0x03,  // character height on the page: its 3 columns
                                   0x00, 0x46,  // delta X: 70 quarter dots
                                   0x40,        // column 2, top to bottom: .#
                                   0x80,        // column 1: #.
                                   0x80,        // column 0: #.
                               });
  bool carried = false;
  std::string written = bytes_of([&](OutputStream& out) { carried = put_soft_glyph(out, 65, glyph); });
  EXPECT_TRUE(carried);
  EXPECT_TRUE(same_bytes(expected, written));
}

// The reference's own landscape example, Courier's "p" at 10 pitch: 26 dots
// wide and 31 high upright, 22 of them above the baseline, 1 dot in from
// the cell's left, downloads with left offset -22, top offset 27, width 31,
// height 26, and 16 + 26 * 4 bytes.
TEST(SoftFontPcl, TheCourierPOfTheReferenceInLandscape) {
  GlyphBitmap p{1, 22, 26, 31, {}};
  p.rows.assign(static_cast<std::size_t>(p.height * p.row_bytes()), 0xFF);
  std::string written = bytes_of([&](OutputStream& out) { put_soft_glyph(out, 112, p); });
  ASSERT_EQ(written.substr(0, 14), "\033*c112E\033(s120W");
  EXPECT_EQ(written.size(), 14u + 120u);
  EXPECT_TRUE(same_bytes(u8({0xFF, 0xEA, 0x00, 0x1B, 0x00, 0x1F, 0x00, 0x1A}), written.substr(14 + 6, 8)));
}

TEST(SoftFontPcl, AGlyphTheFormatCannotCarryWritesNothing) {
  struct {
    const char* what;
    GlyphBitmap glyph;
  } cases[] = {
      {"no dots", GlyphBitmap{0, 0, 0, 0, {}}},
      {"wider than the format's 16384 dots", GlyphBitmap{0, 1, 16385, 1, std::vector<uint8_t>(2049, 0)}},
      {"more than one block of 32767 bytes", GlyphBitmap{0, 1, 300, 1000, std::vector<uint8_t>(38 * 1000, 0)}},
      {"rows missing", GlyphBitmap{0, 1, 8, 4, std::vector<uint8_t>(3, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool written = true;
    EXPECT_EQ(bytes_of([&](OutputStream& out) { written = put_soft_glyph(out, 65, c.glyph); }), "");
    EXPECT_FALSE(written);
  }
  // The largest the line allows fits easily.
  GlyphBitmap widest{0, 26, soft_glyph_width(2), 35, std::vector<uint8_t>(35 * 5, 0xFF)};
  EXPECT_TRUE(prepared_bytes([&](OutputStream& out) { EXPECT_TRUE(put_soft_glyph(out, 65, widest)); }).size() > 0);
}

TEST(SoftFontPcl, ARunShiftsToItsDesignatedFontAndBack) {
  struct {
    const char* what;
    std::vector<SoftGlyph> glyphs;
    std::string expected;
  } cases[] = {
      {"one character", {{1700, 'A', 1}}, "\033)1700X\x0e" "A\x0f"},
      {"characters of one font share the designation", {{1700, 'A', 1}, {1700, 'B', 1}}, "\033)1700X\x0e" "AB\x0f"},
      {"a font change within the run", {{1700, 'A', 1}, {1701, 'B', 1}}, "\033)1700X\x0e" "A\033)1701XB\x0f"},
      {"a wide character is its glyph and a space", {{1700, 0xA0, 2}}, "\033)1700X\x0e\xa0 \x0f"},
      {"a mark backs up over the character before", {{1700, 'A', 1}, {1700, 'B', 0}}, "\033)1700X\x0e" "A\bB\x0f"},
      {"a mark that starts a run backs up after the shift", {{1702, '!', 0}}, "\033)1702X\x0e\b!\x0f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_bytes(c.expected, bytes_of([&](OutputStream& out) {
                             SoftRun run;
                             for (SoftGlyph g : c.glyphs) put_soft_character(out, run, g);
                             end_soft_run(out, run);
                           })));
  }
}

// A run never relies on what a run before it designated: a stamp or an
// index tab may have come between.
TEST(SoftFontPcl, EveryRunDesignatesItsFont) {
  EXPECT_TRUE(same_bytes("\033)1700X\x0e" "A\x0f" "x\033)1700X\x0e" "B\x0f", bytes_of([](OutputStream& out) {
                           SoftRun run;
                           put_soft_character(out, run, {1700, 'A', 1});
                           end_soft_run(out, run);
                           put(out, 'x');
                           put_soft_character(out, run, {1700, 'B', 1});
                           end_soft_run(out, run);
                           end_soft_run(out, run);  // a closed run writes nothing
                         })));
}

TEST(SoftFontPcl, TheCodesOfAFontLeaveTheSpaceAndTheControlCodes) {
  EXPECT_EQ(soft_font_code(0), 33);
  EXPECT_EQ(soft_font_code(94), 127);
  EXPECT_EQ(soft_font_code(95), 160);
  EXPECT_EQ(soft_font_code(soft_font_codes - 1), 255);
}

}  // namespace
}  // namespace kesto::testing
