// The model printer: where the sequences kesto writes put things, and the
// error, with its byte offset, for what it does not know.
#include <gtest/gtest.h>

#include <string>

#include "pagemodel/kesto_sheet.h"
#include "pcl/page_model.h"

namespace kesto::pcl {
namespace {

// The set-up at the start of every kesto job: landscape, 8 lines to the
// inch replaced by 5.6/48 inch, 17 pitch, a top margin of 5 lines.
const std::string header =
    "\033E\033&l1o8d5.6C\033&l64F\033&l0L\033*t300R\033(s0p0s0b17H\033&l5E\033&l0S";
const std::string left_half = "\033&a0r85m5L\r";
const std::string tab_font = "\033(s1p0s8b14v4148T";
const std::string fixed_font = "\033(s0p0s0b17H";

constexpr double cell = 300.0 / 17;
constexpr double line = 35;  // 5.6/48 inch in dots
constexpr double top_margin = 5 * line;

Interpretation run(const std::string& page) { return interpret_pcl(header + page + "\f\033E"); }

Sheet only_sheet(const std::string& page) {
  Interpretation result = run(page);
  EXPECT_FALSE(result.error) << result.error->describe();
  EXPECT_EQ(result.model.sheets.size(), 1u);
  return result.model.sheets.empty() ? Sheet{} : result.model.sheets.front();
}

const Glyph* glyph_of(const Sheet& sheet, char byte) {
  for (const Glyph& glyph : sheet.glyphs) {
    if (glyph.byte == static_cast<unsigned char>(byte)) return &glyph;
  }
  return nullptr;
}

TEST(Printer, HeaderGivesALandscapeLetterPageOfSeventeenPitchCells) {
  Sheet sheet = only_sheet(left_half + "ab");
  EXPECT_TRUE(sheet.landscape);
  EXPECT_EQ(sheet.width_dots, 3180);
  EXPECT_EQ(sheet.length_dots, 2550);
  EXPECT_EQ(sheet.top_margin_dots, top_margin);
  ASSERT_EQ(sheet.glyphs.size(), 2u);
  const Glyph& b = sheet.glyphs[1];
  EXPECT_EQ(b.byte, 'b');
  EXPECT_EQ(b.column, 6);
  EXPECT_EQ(b.row, 0);
  EXPECT_DOUBLE_EQ(b.x_dots, 6 * cell);
  // Row 0's baseline lies three quarters of a line below the top margin.
  EXPECT_DOUBLE_EQ(b.y_dots, top_margin + 0.75 * line);
  EXPECT_DOUBLE_EQ(b.width_dots, cell);
}

TEST(Printer, CursorMovesPutTheNextCharacterInItsCell) {
  struct {
    const char* what;
    std::string page;
    double row;
    double column;
  } cases[] = {
      {"CR LF: next row, back at the left margin", left_half + "abc\r\nZ", 1, 5},
      {"CR alone: same row, left margin", left_half + "abc\rZ", 0, 5},
      {"LF alone keeps the column", left_half + "abc\nZ", 1, 8},
      {"half-line feed", left_half + "a\033=Z", 0.5, 6},
      {"absolute row", left_half + "\033&a7RZ", 7, 5},
      {"relative row", left_half + "\n\033&a+3RZ", 4, 5},
      {"combined row and margins", "\033&a0r172m92L\r\n\n\033&a0r172m92L\rZ", 0, 92},
      {"absolute dots from the top margin", left_half + "\033*p300x280YZ", 7.25, 17},
      {"push, move, pop", left_half + "a\033&f0S\033*p900x900Yq\033&f1SZ", 0, 6},
      {"backspace", left_half + "abc\bZ", 0, 7},
      {"tab stops every 8 columns from the left margin", left_half + "ab\tZ", 0, 13},
      {"a right margin left of the left margin is ignored, the left margin is set",
       "\033&a0r172m92L\033&a0r85m5L\r" + std::string(90, '.') + "Z", 0, 95},
      {"a left margin right of the right margin is ignored", left_half + "\033&a90L\rZ", 0, 5},
  };
  for (const auto& c : cases) {
    Sheet sheet = only_sheet(c.page);
    const Glyph* z = glyph_of(sheet, 'Z');
    ASSERT_NE(z, nullptr) << c.what;
    EXPECT_EQ(z->row, c.row) << c.what;
    EXPECT_EQ(z->column, c.column) << c.what;
    EXPECT_TRUE(sheet.lost.empty()) << c.what;
  }
}

TEST(Printer, CharactersPastTheRightMarginAreLostAndRecorded) {
  Sheet sheet = only_sheet(left_half + std::string(81, 'a') + "bc\r\nd");
  EXPECT_EQ(row_text(sheet, 0, 0), std::string(81, 'a'));
  ASSERT_EQ(sheet.lost.size(), 2u);
  EXPECT_EQ(sheet.lost[0].glyph.byte, 'b');
  EXPECT_EQ(sheet.lost[0].glyph.column, 86);
  EXPECT_EQ(sheet.lost[1].glyph.column, 87);
  EXPECT_EQ(sheet.lost[1].glyph.row, 0);
  EXPECT_FALSE(sheet.lost[0].at_page_edge);
  EXPECT_EQ(row_text(sheet, 1, 0), "d");
}

TEST(Printer, CharactersPastTheLogicalPageAreLostAtTheEdge) {
  // The right margin cannot lie beyond the page: 3180 dots hold 180 cells.
  Sheet sheet = only_sheet("\033&a0r999m0L\r" + std::string(182, 'x'));
  EXPECT_EQ(sheet.glyphs.size(), 180u);
  ASSERT_EQ(sheet.lost.size(), 2u);
  EXPECT_EQ(sheet.lost[0].glyph.column, 180);
  EXPECT_TRUE(sheet.lost[0].at_page_edge);
}

TEST(Printer, OutOfRangeValuesAreIgnoredOrHeldAtThePageEdge) {
  // Row and margins far past the page: the cursor stops at the bottom edge,
  // the right margin at the page's right edge; a line spacing of 0 is ignored.
  Sheet sheet = only_sheet("\033&l0C\033&a99999999999999R\033&a99999999999M\033&a170L\r\033&a-99999999999RZ");
  const Glyph* z = glyph_of(sheet, 'Z');
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->column, 170);
  EXPECT_EQ(z->y_dots, 0);
  EXPECT_EQ(sheet.lost.size(), 0u);
}

TEST(Printer, ShadedRectangleAndTextInTheTabFont) {
  Sheet sheet = only_sheet(left_half + "\033&f0S\033&a0r172m5L\r\033*p590x2235Y\033*v0n1O\033*c500a90b15g2P" +
                           "\033*p+40x+62Y" + tab_font + "notes.txt" + fixed_font + "\033&f1SZ");
  ASSERT_EQ(sheet.rectangles.size(), 1u);
  const Rectangle& box = sheet.rectangles[0];
  EXPECT_EQ(box.x_dots, 590);
  EXPECT_EQ(box.y_dots, top_margin + 2235);
  EXPECT_EQ(box.width_dots, 500);
  EXPECT_EQ(box.height_dots, 90);
  EXPECT_EQ(box.fill, 2);
  EXPECT_EQ(box.area_fill, 15);
  EXPECT_TRUE(box.source_transparent);
  EXPECT_FALSE(box.pattern_transparent);
  ASSERT_EQ(sheet.runs.size(), 1u);
  EXPECT_EQ(sheet.runs[0].text, "notes.txt");
  EXPECT_EQ(sheet.runs[0].x_dots, 630);
  EXPECT_EQ(sheet.runs[0].y_dots, top_margin + 2297);
  EXPECT_TRUE(sheet.runs[0].font.proportional);
  EXPECT_EQ(sheet.runs[0].font.points, 14);
  EXPECT_EQ(sheet.runs[0].font.typeface, 4148);
  // The pop brings the cursor back; the fixed font is chosen again.
  const Glyph* z = glyph_of(sheet, 'Z');
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->column, 5);
  EXPECT_EQ(z->width_dots, cell);
  ASSERT_EQ(index_tabs(sheet).size(), 1u);
  EXPECT_EQ(index_tabs(sheet)[0].x_dots, 590);
  EXPECT_EQ(index_tabs(sheet)[0].y_dots, 2235);
  EXPECT_EQ(index_tabs(sheet)[0].label, "notes.txt");
}

TEST(Printer, PagesEndAtFormFeedsAndDuplexSidesAlternate) {
  std::string duplex_header =
      "\033E\033&l1o8d5.6C\033&l64F\033&l0L\033*t300R\033(s0p0s0b17H\033&l5E\033&l1S";
  Interpretation result = interpret_pcl(duplex_header + "\033&a1Ga\fb\f\033&a1Gc\f\033&a1Gd\fe\033E");
  ASSERT_FALSE(result.error) << result.error->describe();
  struct {
    Side side;
    int leaf;
    PageEnd end;
  } expected[] = {
      {Side::front, 1, PageEnd::form_feed},
      {Side::back, 1, PageEnd::form_feed},
      {Side::front, 2, PageEnd::form_feed},
      {Side::front, 3, PageEnd::form_feed},  // forced onto a front: leaf 2 keeps a blank back
      {Side::back, 3, PageEnd::reset},
  };
  ASSERT_EQ(result.model.sheets.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Sheet& sheet = result.model.sheets[i];
    EXPECT_EQ(sheet.number, static_cast<int>(i) + 1);
    EXPECT_TRUE(sheet.duplex);
    EXPECT_EQ(sheet.side, expected[i].side) << "sheet " << i + 1;
    EXPECT_EQ(sheet.leaf, expected[i].leaf) << "sheet " << i + 1;
    EXPECT_EQ(sheet.end, expected[i].end) << "sheet " << i + 1;
  }
}

TEST(Printer, SimplexSheetsAreEachAFrontAndUnmarkedResetsAddNone) {
  Interpretation result = interpret_pcl(header + "\033&a1Ga\f\033&a1Gb\f\033E\033Ec");
  ASSERT_FALSE(result.error) << result.error->describe();
  ASSERT_EQ(result.model.sheets.size(), 3u);
  EXPECT_EQ(result.model.sheets[1].side, Side::front);
  EXPECT_EQ(result.model.sheets[1].leaf, 2);
  EXPECT_EQ(result.model.sheets[2].end, PageEnd::end_of_data);
}

TEST(Printer, PaperSourceIsKeptOnTheSheet) {
  Interpretation result = interpret_pcl(header + "\033&l4H\033&a1Ga\f\033E");
  ASSERT_EQ(result.model.sheets.size(), 1u);
  EXPECT_EQ(result.model.sheets[0].paper_source, 4);
}

TEST(Printer, A4PaperWidensTheLogicalPage) {
  Interpretation result = interpret_pcl(header + "a\f", Paper::a4);
  ASSERT_EQ(result.model.sheets.size(), 1u);
  EXPECT_EQ(result.model.sheets[0].width_dots, 3389);
  EXPECT_EQ(result.model.sheets[0].length_dots, 2480);
}

TEST(Printer, WhatTheModelDoesNotKnowIsAnErrorAtItsByte) {
  struct {
    const char* what;
    std::string page;
    std::size_t offset;  ///< from the start of page
    const char* message;
  } cases[] = {
      {"a family it does not know", "ab\033&k2G", 2, "unsupported PCL command ESC &k2G"},
      {"a command it does not know, inside a combined sequence", "\033&l1o9Q", 0,
       "unsupported PCL command ESC &l9Q"},
      {"a relative value keeps its sign in the message", "\033&a+4Q", 0, "unsupported PCL command ESC &a+4Q"},
      {"a two-character sequence it does not know", "x\033Z", 1, "unsupported PCL command ESC Z"},
      {"a control byte inside a sequence", "\033&a5\r", 4, "byte 13 where ESC &a expects"},
      {"ESC followed by a control byte", "\033\n", 1, "ESC followed by byte 10"},
      {"fixed-pitch text after proportional text, before any positioning",
       tab_font + "name" + fixed_font + "Z", tab_font.size() + 4 + fixed_font.size(), "horizontal position is unknown"},
  };
  for (const auto& c : cases) {
    Interpretation result = run(c.page);
    ASSERT_TRUE(result.error) << c.what;
    EXPECT_EQ(result.error->offset, header.size() + c.offset) << c.what;
    EXPECT_NE(result.error->message.find(c.message), std::string::npos) << c.what << ": " << result.error->message;
  }
}

TEST(Printer, AJobThatEndsInsideASequenceNamesItsStart) {
  Interpretation result = interpret_pcl(header + "abc\033&a12");
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->offset, header.size() + 3);
  EXPECT_EQ(result.error->describe(), "byte " + std::to_string(header.size() + 3) + ": the job ends inside ESC &a");
}

}  // namespace
}  // namespace kesto::pcl
