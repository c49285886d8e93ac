// SPDX-License-Identifier: MIT
// The model printer: where the sequences kesto writes put things, and the
// error, with its byte offset, for what it does not know.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The printer rounds the HMI of a 17-pitch font (300/17 dots) to its unit
// of measure, 1/300 inch.
constexpr double cell = 18;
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

TEST(Printer, SeventeenPitchCellsOfEighteenDotsPutKestosColumnsOnThePage) {
  // The divider column and the last column of the right half.
  Sheet sheet = only_sheet("\033&a0r90m88L\r|\033&a0r172m92L\r" + std::string(80, '.') + "Z");
  const Glyph* bar = glyph_of(sheet, '|');
  const Glyph* z = glyph_of(sheet, 'Z');
  ASSERT_TRUE(bar && z);
  EXPECT_EQ(bar->x_dots, 1584);
  EXPECT_EQ(bar->column, 88);
  EXPECT_EQ(z->column, 172);
  EXPECT_EQ(z->x_dots + z->width_dots, 3114);
  EXPECT_LT(z->x_dots + z->width_dots, sheet.width_dots);
  EXPECT_TRUE(sheet.lost.empty());
}

TEST(Printer, TheHmiIsRoundedToTheUnitOfMeasure) {
  struct {
    const char* what;
    std::string units;  ///< sent before the 17-pitch font is selected again
    double cell;        ///< dots
    double move;        ///< dots that ESC *p+60X moves
  } cases[] = {
      {"300 to the inch by default", "", 18, 60},
      {"600 to the inch", "\033&u600D", 17.5, 30},
      {"96 to the inch", "\033&u96D", 18.75, 187.5},
      {"7200 to the inch", "\033&u7200D", 424.0 / 24, 2.5},
      {"values between valid ones take the nearest", "\033&u590D", 17.5, 30},
      {"negative values are ignored", "\033&u-600D", 18, 60},
      {"a reset brings back 300", "\033&u600D\033E" + header.substr(2), 18, 60},
  };
  for (const auto& c : cases) {
    Sheet sheet = only_sheet(c.units + fixed_font + left_half + "a\033*p+60Xb\rc");
    const Glyph* a = glyph_of(sheet, 'a');
    const Glyph* b = glyph_of(sheet, 'b');
    ASSERT_TRUE(a && b) << c.what;
    EXPECT_DOUBLE_EQ(a->width_dots, c.cell) << c.what;
    EXPECT_NEAR(b->x_dots - a->x_dots - a->width_dots, c.move, 1e-9) << c.what;
  }
  // A new unit rounds the HMI in force again.
  Sheet sheet = only_sheet(left_half + "\033&u600Da");
  ASSERT_TRUE(glyph_of(sheet, 'a'));
  EXPECT_DOUBLE_EQ(glyph_of(sheet, 'a')->width_dots, 17.5);
}

TEST(Printer, HorizontalMotionIndexSetsTheCellUntilTheFontChanges) {
  struct {
    const char* what;
    std::string page;
    double a_x;
    double b_x;
  } cases[] = {
      {"10.5/120 inch rounds to 26 dots", left_half + "\033&k10.5Ha b", 90, 142},
      {"its sign is not part of the distance", left_half + "\033&k-12Ha b", 90, 150},
      {"margins count cells of the new HMI", "\033&k12H\033&a2L\rab", 60, 90},
      {"a font characteristic resets it", left_half + "\033&k12H" + fixed_font + "ab", 90, 108},
      {"SI resets it", left_half + "\033&k12H\017ab", 90, 108},
      {"out of range: ignored", left_half + "\033&k40000Hab", 90, 108},
  };
  for (const auto& c : cases) {
    Sheet sheet = only_sheet(c.page);
    const Glyph* a = glyph_of(sheet, 'a');
    const Glyph* b = glyph_of(sheet, 'b');
    ASSERT_TRUE(a && b) << c.what;
    EXPECT_EQ(a->x_dots, c.a_x) << c.what;
    EXPECT_EQ(b->x_dots, c.b_x) << c.what;
  }
}

TEST(Printer, BytesPrintAsTheSymbolSetInForceHasThem) {
  struct {
    const char* what;
    std::string symbol_set;  ///< sent after the header
    unsigned char byte;
    char32_t character;  ///< 0: nothing drawn
    double next_column;  ///< of the 'Z' after it
  } cases[] = {
      {"PC-8 is the default: 0xE9 is theta", "", 0xE9, U'\u0398', 6},
      {"PC-8: 0x80 is C cedilla", "", 0x80, U'\u00C7', 6},
      {"PC-8: 0xFF is a no-break space", "", 0xFF, U'\u00A0', 6},
      {"PC-8: 0x01 is a smiling face", "", 0x01, U'\u263A', 6},
      {"PC-8: 0x10 is a pointer", "", 0x10, U'\u25BA', 6},
      {"PC-8: 0x1F is a triangle", "", 0x1F, U'\u25BC', 6},
      {"PC-8: 0x7F is a house", "", 0x7F, U'\u2302', 6},
      {"PC-8: NUL passes", "", 0x00, 0, 5},
      {"PC-8: BEL passes", "", 0x07, 0, 5},
      {"PC-8: 0x1A passes", "", 0x1A, 0, 5},
      {"PC-8: VT passes", "", 0x0B, 0, 5},
      {"PC-8 asked for by name", "\033(19U\033(10U", 0xE9, U'\u0398', 6},
      {"Windows Latin 1: 0xE9 is e acute", "\033(19U", 0xE9, U'\u00E9', 6},
      {"Windows Latin 1: 0x80 is the euro", "\033(19U", 0x80, U'\u20AC', 6},
      {"Windows Latin 1: 0x9F is Y diaeresis", "\033(19U", 0x9F, U'\u0178', 6},
      {"Windows Latin 1: an undefined code is a blank cell", "\033(19U", 0x81, 0, 6},
      {"Windows Latin 1: a control byte prints nothing", "\033(19U", 0x01, 0, 5},
      {"Windows Latin 1: DEL prints nothing", "\033(19U", 0x7F, 0, 5},
      {"ISO Latin 1: 0x80 prints nothing", "\033(0N", 0x80, 0, 5},
      {"ISO Latin 1: 0xE9 is e acute", "\033(0N", 0xE9, U'\u00E9', 6},
      {"a set the model does not know keeps the one in force", "\033(19U\033(8U", 0xE9, U'\u00E9', 6},
      {"the secondary font's set leaves the primary's", "\033)19U", 0xE9, U'\u0398', 6},
      {"a reset brings back PC-8", "\033(19U\033E" + header.substr(2), 0xE9, U'\u0398', 6},
      {"the default font brings back PC-8", "\033(19U\033(3@" + fixed_font, 0xE9, U'\u0398', 6},
  };
  for (const auto& c : cases) {
    Sheet sheet = only_sheet(c.symbol_set + left_half + std::string(1, static_cast<char>(c.byte)) + "Z");
    const Glyph* z = glyph_of(sheet, 'Z');
    ASSERT_NE(z, nullptr) << c.what;
    EXPECT_EQ(z->column, c.next_column) << c.what;
    ASSERT_EQ(sheet.glyphs.size(), c.character == 0 ? 1u : 2u) << c.what;
    if (c.character != 0) {
      EXPECT_EQ(sheet.glyphs[0].byte, c.byte) << c.what;
      EXPECT_EQ(static_cast<uint32_t>(sheet.glyphs[0].character), static_cast<uint32_t>(c.character)) << c.what;
      EXPECT_EQ(sheet.glyphs[0].column, 5) << c.what;
    }
  }
}

TEST(Printer, PcEightControlSymbolsTakeACellEach) {
  std::string symbols;
  for (int byte = 1; byte < 0x20; ++byte) {
    if ((byte > 6 && byte < 0x10) || byte == 0x1A || byte == 0x1B) continue;
    symbols += static_cast<char>(byte);
  }
  Sheet sheet = only_sheet("\033&a0r172m5L\r" + symbols + "\x7fZ");
  ASSERT_EQ(sheet.glyphs.size(), symbols.size() + 2);
  for (std::size_t i = 0; i + 1 < sheet.glyphs.size(); ++i) {
    EXPECT_EQ(sheet.glyphs[i].column, 5 + static_cast<double>(i)) << "byte " << int{sheet.glyphs[i].byte};
    EXPECT_GT(static_cast<uint32_t>(sheet.glyphs[i].character), 0x7Fu) << "byte " << int{sheet.glyphs[i].byte};
  }
  EXPECT_EQ(sheet.glyphs.back().byte, 'Z');
  EXPECT_EQ(sheet.glyphs.back().column, 5 + static_cast<double>(symbols.size() + 1));
}

TEST(Printer, ShiftOutPrintsInTheSecondaryFontWithItsOwnPitchAndSet) {
  // The secondary font keeps the power-on 10 pitch (30 dots) until ESC )s
  // changes it; each font keeps its symbol set.
  Sheet sheet = only_sheet("\033)19U" + left_half + "a\016b\xe9\017c\xe9\016\033)s12Hd\017e");
  struct {
    char32_t character;
    FontSlot font;
    double x;
    double width;
  } expected[] = {
      {U'a', FontSlot::primary, 90, 18},      {U'b', FontSlot::secondary, 108, 30},
      {U'\u00E9', FontSlot::secondary, 138, 30}, {U'c', FontSlot::primary, 168, 18},
      {U'\u0398', FontSlot::primary, 186, 18},   {U'd', FontSlot::secondary, 204, 25},
      {U'e', FontSlot::primary, 229, 18},
  };
  ASSERT_EQ(sheet.glyphs.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Glyph& glyph = sheet.glyphs[i];
    EXPECT_EQ(static_cast<uint32_t>(glyph.character), static_cast<uint32_t>(expected[i].character)) << i;
    EXPECT_EQ(glyph.font_slot, expected[i].font) << i;
    EXPECT_EQ(glyph.x_dots, expected[i].x) << i;
    EXPECT_EQ(glyph.width_dots, expected[i].width) << i;
  }
}

TEST(Printer, TopMarginTakesTheValueWithoutItsSign) {
  struct {
    const char* what;
    std::string margin;
    double top_margin_lines;
  } cases[] = {
      {"4 lines", "\033&l4E", 4},
      {"-4 is taken as 4 lines", "\033&l-4E", 4},
      {"-0 is the top of the page", "\033&l-0E", 0},
      {"past the page: ignored, the header's 5 lines stay", "\033&l-99E", 5},
  };
  for (const auto& c : cases) {
    Sheet sheet = only_sheet(c.margin + "\033&a0R" + left_half + "a");
    EXPECT_EQ(sheet.top_margin_dots, c.top_margin_lines * line) << c.what;
    ASSERT_EQ(sheet.glyphs.size(), 1u) << c.what;
    EXPECT_EQ(sheet.glyphs[0].y_dots, (c.top_margin_lines + 0.75) * line) << c.what;
  }
}

TEST(Printer, ProportionalTextKeepsTheRightMarginItMustNotCross) {
  Sheet sheet = only_sheet("\033&a0r60m5L\r" + tab_font + "\033*p400Xlabel" + fixed_font + "\033&a0r172m5L\r" +
                           tab_font + "\033*p400Xwide\033)s1P\016\033*p400X\xe9" + fixed_font);
  ASSERT_EQ(sheet.runs.size(), 3u);
  EXPECT_EQ(sheet.runs[0].text, "label");
  EXPECT_EQ(sheet.runs[0].right_limit_dots, 61 * cell);
  EXPECT_EQ(sheet.runs[1].right_limit_dots, 173 * cell);
  EXPECT_EQ(sheet.runs[1].font_slot, FontSlot::primary);
  EXPECT_EQ(sheet.runs[2].font_slot, FontSlot::secondary);
  EXPECT_EQ(sheet.runs[2].characters, U"\u0398");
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
      {"absolute dots from the top margin", left_half + "\033*p306x280YZ", 7.25, 17},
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
  // The right margin cannot lie beyond the page: 3180 dots hold 176 cells.
  Sheet sheet = only_sheet("\033&a0r999m0L\r" + std::string(178, 'x'));
  EXPECT_EQ(sheet.glyphs.size(), 176u);
  ASSERT_EQ(sheet.lost.size(), 2u);
  EXPECT_EQ(sheet.lost[0].glyph.column, 176);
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
  EXPECT_EQ(index_tabs(sheet)[0].label_right_limit_dots, 173 * cell);
}

TEST(Printer, ASymbolSetChangeWithinProportionalTextContinuesTheRun) {
  Sheet sheet = only_sheet("\033*p100x100Y\033(19U" + tab_font + "a\xE9\033(10U\xE9\xC4\033(19U\xE9" + fixed_font +
                           "\033&f0S");
  ASSERT_EQ(sheet.runs.size(), 1u);
  EXPECT_EQ(sheet.runs[0].characters, U"aéΘ─é");
  EXPECT_EQ(sheet.runs[0].x_dots, 100);
}

/// Each sheet's side and leaf: "F1 B1 F2".
std::string sides_and_leaves(const PageModel& model) {
  std::string text;
  for (const Sheet& sheet : model.sheets) {
    if (!text.empty()) text += ' ';
    text += (sheet.side == Side::front ? "F" : "B") + std::to_string(sheet.leaf);
  }
  return text;
}

TEST(Printer, DuplexSidesAlternateAndPageSideSelectionActsOnMarkedPagesOnly) {
  const std::string duplex_header =
      "\033E\033&l1o8d5.6C\033&l64F\033&l0L\033*t300R\033(s0p0s0b17H\033&l5E\033&l1S";
  struct {
    const char* what;
    std::string job;
    std::string on_marked_page;  ///< HP's reading, the default
    std::string on_any_page;     ///< the older reading
  } cases[] = {
      {"form feeds alone alternate the sides", "a\fb\fc\f", "F1 B1 F2", "F1 B1 F2"},
      {"a front asked for after a form feed", "a\fb\f\033&a1Gc\f\033&a1Gd\f", "F1 B1 F2 B2", "F1 B1 F2 F3"},
      {"a back asked for after a form feed", "a\f\033&a2Gb\f\033&a2Gc\f", "F1 B1 F2", "F1 B1 B2"},
      {"a front asked for on a marked front ejects it; its back stays blank", "a\033&a1Gb\f", "F1 F2", "F1 F2"},
      {"a back asked for on a marked back: the next leaf's front stays blank", "a\fb\033&a2Gc\f", "F1 B1 B2",
       "F1 B1 B2"},
      {"the next side on a marked page only ejects it", "a\033&a0Gb\033&a0Gc\f", "F1 B1 F2", "F1 B1 F2"},
      {"out of range: nothing", "a\033&a3Gb\f", "F1", "F1"},
  };
  for (const auto& c : cases) {
    ModelOptions options;
    Interpretation marked = interpret_pcl(duplex_header + c.job, options);
    options.side_rule = PageSideRule::any_page;
    Interpretation any = interpret_pcl(duplex_header + c.job, options);
    ASSERT_FALSE(marked.error || any.error) << c.what;
    EXPECT_EQ(sides_and_leaves(marked.model), c.on_marked_page) << c.what;
    EXPECT_EQ(sides_and_leaves(any.model), c.on_any_page) << c.what;
    EXPECT_TRUE(marked.model.sheets.front().duplex) << c.what;
  }
  // The page a selection ejects says so.
  Interpretation result = interpret_pcl(duplex_header + "a\033&a1Gb\f");
  ASSERT_EQ(result.model.sheets.size(), 2u);
  EXPECT_EQ(result.model.sheets[0].end, PageEnd::page_side);
  EXPECT_EQ(result.model.sheets[1].end, PageEnd::form_feed);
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

TEST(Printer, TheJobsPageSizeWinsOverThePrintersDefaultUntilAReset) {
  struct {
    const char* what;
    Paper printer_default;
    std::string job;
    Paper paper;
    double width;
    double length;
  } cases[] = {
      {"A4 asked for, then landscape", Paper::letter, "\033E\033&l26a1O", Paper::a4, 3389, 2480},
      {"landscape, then A4 asked for", Paper::letter, "\033E\033&l1o26A", Paper::a4, 3389, 2480},
      {"A4 in portrait", Paper::letter, "\033E\033&l26A", Paper::a4, 2338, 3508},
      {"letter asked for on a printer set to A4", Paper::a4, "\033E\033&l1o2A", Paper::letter, 3180, 2550},
      {"a size the model does not know changes nothing", Paper::a4, "\033E\033&l1o3A", Paper::a4, 3389, 2480},
      // ESC E brings back the user default, and so the printer's own size.
      {"a reset after A4 restores the default", Paper::letter, "\033E\033&l26A\033E\033&l1O", Paper::letter, 3180,
       2550},
      {"a reset after letter restores A4", Paper::a4, "\033E\033&l2A\033E\033&l1O", Paper::a4, 3389, 2480},
  };
  for (const auto& c : cases) {
    ModelOptions options;
    options.paper = c.printer_default;
    Interpretation result = interpret_pcl(c.job + "a\f", options);
    ASSERT_FALSE(result.error) << c.what;
    ASSERT_EQ(result.model.sheets.size(), 1u) << c.what;
    const Sheet& sheet = result.model.sheets[0];
    EXPECT_EQ(sheet.paper, c.paper) << c.what;
    EXPECT_EQ(sheet.width_dots, c.width) << c.what;
    EXPECT_EQ(sheet.length_dots, c.length) << c.what;
  }
}

TEST(Printer, WhatTheModelDoesNotKnowIsAnErrorAtItsByte) {
  struct {
    const char* what;
    std::string page;
    std::size_t offset;  ///< from the start of page
    const char* message;
  } cases[] = {
      {"a family it does not know", "ab\033&s0C", 2, "unsupported PCL command ESC &s0C"},
      {"a command it does not know in a family it knows", "\033&k2G", 0, "unsupported PCL command ESC &k2G"},
      {"a font ID that no soft font has", "\033(12X", 0, "ESC (12X selects a font ID no font has"},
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

// The sheets of the job fed to the streaming printer in pieces of the size
// given, as the sink took them, and how many it had before finish.
struct Streamed {
  std::vector<Sheet> sheets;
  std::size_t before_finish = 0;
  std::optional<PclError> error;
};

Streamed streamed(const std::string& job, std::size_t piece, const ModelOptions& options = {}) {
  Streamed result;
  ModelPrinter printer(options, [&result](const Sheet& sheet) { result.sheets.push_back(sheet); });
  for (std::size_t at = 0; at < job.size(); at += piece) printer.feed(std::string_view(job).substr(at, piece));
  result.before_finish = result.sheets.size();
  printer.finish();
  result.error = printer.error();
  return result;
}

std::string glyph_text(const Sheet& sheet) {
  std::string text;
  for (const Glyph& glyph : sheet.glyphs) text += static_cast<char>(glyph.byte);
  return text;
}

TEST(Printer, FedInPiecesItHandsOnEachSheetAsItEnds) {
  const std::string job = header + left_half + "one\f" + "\033&a0r172m92L\r\033(19Ut\xe9o\033&k12H w\f" +
                          tab_font + "\033*p400Xlabel" + fixed_font + "\033*p0Xthree";
  Interpretation whole = interpret_pcl(job);
  ASSERT_FALSE(whole.error);
  ASSERT_EQ(whole.model.sheets.size(), 3u);
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, job.size()}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    Streamed result = streamed(job, piece);
    ASSERT_FALSE(result.error);
    // The last sheet has no form feed: it ends with the job.
    EXPECT_EQ(result.before_finish, 2u);
    ASSERT_EQ(result.sheets.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(result.sheets[i].number, static_cast<int>(i) + 1);
      EXPECT_EQ(glyph_text(result.sheets[i]), glyph_text(whole.model.sheets[i]));
      ASSERT_EQ(result.sheets[i].glyphs.size(), whole.model.sheets[i].glyphs.size());
      for (std::size_t g = 0; g < result.sheets[i].glyphs.size(); ++g) {
        EXPECT_EQ(result.sheets[i].glyphs[g].x_dots, whole.model.sheets[i].glyphs[g].x_dots);
      }
    }
    EXPECT_EQ(glyph_text(result.sheets[1]), "t\xe9ow");
    EXPECT_EQ(result.sheets[2].runs.at(0).text, "label");
    EXPECT_EQ(result.sheets[2].end, PageEnd::end_of_data);
  }
  // An error stops the printer at its byte, wherever the piece ends.
  Streamed failed = streamed(header + "ab\033&s0Ccd\f", 3);
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->offset, header.size() + 2);
  EXPECT_TRUE(failed.sheets.empty());
}

TEST(Printer, APageHoldsWhatItsMemoryTakesAndCountsTheRest) {
  struct {
    const char* what;
    std::string page;
    std::size_t memory;
    std::size_t glyphs, lost, lost_unlisted, rectangles, dropped;
  } cases[] = {
      {"within the memory", left_half + "abc", 10, 3, 0, 0, 0, 0},
      {"characters past the memory", left_half + "abcdef", 4, 4, 0, 0, 0, 2},
      {"lost characters take memory too", left_half + std::string(85, 'x'), 82, 81, 1, 0, 0, 3},
      {"rectangles too", left_half + "ab\033*c10a10b0P\033*c0P\033*c0P", 4, 2, 0, 0, 2, 1},
      {"a page lists its first lost characters and counts the others",
       "\033&a0r0m0L\r" + std::string(lost_listed_per_page + 6, 'y'), 200000, 1, lost_listed_per_page, 5, 0, 0},
  };
  for (const auto& c : cases) {
    ModelOptions options;
    options.marks_per_page = c.memory;
    Interpretation result = interpret_pcl(header + c.page + "\f" + left_half + "next\f", options);
    ASSERT_FALSE(result.error) << c.what;
    ASSERT_EQ(result.model.sheets.size(), 2u) << c.what;
    const Sheet& sheet = result.model.sheets[0];
    EXPECT_EQ(sheet.glyphs.size(), c.glyphs) << c.what;
    EXPECT_EQ(sheet.lost.size(), c.lost) << c.what;
    EXPECT_EQ(sheet.lost_unlisted, c.lost_unlisted) << c.what;
    EXPECT_EQ(sheet.rectangles.size(), c.rectangles) << c.what;
    EXPECT_EQ(sheet.dropped_marks, c.dropped) << c.what;
    // The next page has its memory again.
    EXPECT_EQ(glyph_text(result.model.sheets[1]), "next") << c.what;
  }
}

// Text of a sheet's row 0 from the left margin of left_half: the bytes at
// their columns, blanks where nothing stands.
std::string skipping_text(const Sheet& sheet) {
  std::string text;
  for (const Glyph& glyph : sheet.glyphs) {
    auto column = static_cast<std::size_t>(glyph.column);
    if (glyph.row != 0 || column < 5) continue;
    if (text.size() < column - 4) text.resize(column - 4, ' ');
    text[column - 5] = static_cast<char>(glyph.byte);
  }
  return text;
}

TEST(Printer, PassingOverWhatItDoesNotKnowItPrintsTheRestAsAPrinterDoes) {
  struct {
    const char* what;
    std::string page;  ///< after the header and left_half
    std::string text;  ///< row 0 of the one sheet
    std::size_t skipped;
    std::size_t first_offset;  ///< of the first skipped, from the start of page
    const char* first;
  } cases[] = {
      {"ESC [ is a two-character sequence a printer does not know: the rest of an ANSI colour prints",
       "\033[1;31merror\033[0m: x", "1;31merror0m: x", 2, 0, "unsupported PCL command ESC ["},
      {"a family it does not know", "ab\033&s0Ccd", "abcd", 1, 2, "unsupported PCL command ESC &s0C"},
      {"each command of a combined sequence it does not know", "\033&k2g3Gab", "ab", 2, 0, "ESC &k2G"},
      {"raster data is passed over with its command", "a\033*b5WZZZZZb", "ab", 1, 1, "ESC *b5W"},
      {"a broken sequence is dropped and the byte that broke it read as text", "ab\033&a5\rZ", "Zb", 1, 6,
       "byte 13 where ESC &a expects"},
      {"ESC before a control code", "ab\033\rZ", "Zb", 1, 3, "ESC followed by byte 13"},
      {"ESC before ESC starts the next sequence", "a\033\033(19U\xe9", "a\xe9", 1, 2, "ESC followed by byte 27"},
      {"HP-GL/2 is passed over up to the return to PCL", "a\033%0BIN;SP1;PD100,100;\033%0Ab", "ab", 2, 1,
       "ESC %0B"},
      {"a job that ends inside a sequence keeps its page", "abc\033&a12", "abc", 1, 3, "the job ends inside ESC &a"},
  };
  for (const auto& c : cases) {
    ModelOptions options;
    options.unknown = UnknownCommands::skip;
    Interpretation result = interpret_pcl(header + left_half + c.page, options);
    ASSERT_FALSE(result.error) << c.what;
    ASSERT_EQ(result.model.sheets.size(), 1u) << c.what;
    EXPECT_EQ(skipping_text(result.model.sheets[0]), c.text) << c.what;
    EXPECT_EQ(result.model.facts.skipped, c.skipped) << c.what;
    ASSERT_FALSE(result.model.facts.first_skipped.empty()) << c.what;
    const PclError& first = result.model.facts.first_skipped.front();
    EXPECT_EQ(first.offset, header.size() + left_half.size() + c.first_offset) << c.what;
    EXPECT_NE(first.message.find(c.first), std::string::npos) << c.what << ": " << first.message;
  }
}

TEST(Printer, TheUniversalExitResetsThePrinterAndItsPjlLinesPrintNothing) {
  ModelOptions options;
  options.unknown = UnknownCommands::skip;
  Interpretation result = interpret_pcl("\033%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE=PCL\n" + header + left_half +
                                            "text\f\033%-12345X@PJL EOJ\n\033%-12345X",
                                        options);
  ASSERT_FALSE(result.error);
  ASSERT_EQ(result.model.sheets.size(), 1u);
  EXPECT_EQ(skipping_text(result.model.sheets[0]), "text");
  EXPECT_EQ(result.model.facts.skipped, 3u);
}

TEST(Printer, TextAfterProportionalTextGoesOnFromAGuessWhenPassingOver) {
  ModelOptions options;
  options.unknown = UnknownCommands::skip;
  Interpretation result = interpret_pcl(header + left_half + tab_font + "name" + fixed_font + "Z\rY", options);
  ASSERT_FALSE(result.error);
  ASSERT_EQ(result.model.sheets.size(), 1u);
  const Sheet& sheet = result.model.sheets[0];
  EXPECT_EQ(result.model.facts.guessed_positions, 1u);
  EXPECT_EQ(result.model.facts.skipped, 0u);
  const Glyph* z = glyph_of(sheet, 'Z');
  ASSERT_NE(z, nullptr);
  EXPECT_GT(z->x_dots, 90);  // past the name, not over it
  EXPECT_EQ(glyph_of(sheet, 'Y')->column, 5);
}

TEST(Printer, GlyphsCarryTheStrokeWeightStyleAndTypefaceOfTheirFont) {
  struct {
    const char* what;
    std::string before;  ///< sent after left_half, before 'a'
    int weight, style, typeface;
    bool bold, italic;
  } cases[] = {
      {"medium and upright after the header", "", 0, 0, 4099, false, false},
      {"bold", "\033(s3B", 3, 0, 4099, true, false},
      {"italic", "\033(s1S", 0, 1, 4099, false, true},
      {"both in one sequence, with the typeface", "\033(s3b1s4102T", 3, 1, 4102, true, true},
      {"a light weight is not bold", "\033(s-3B", -3, 0, 4099, false, false},
      {"condensed italic is italic", "\033(s5S", 0, 5, 4099, false, true},
      {"condensed alone is upright", "\033(s4S", 0, 4, 4099, false, false},
      {"back to medium", "\033(s3B\033(s0B", 0, 0, 4099, false, false},
      {"the secondary font keeps its own", "\033)s3B", 0, 0, 4099, false, false},
      {"until SO selects it", "\033)s3b1S\016", 3, 1, 4099, true, true},
      {"a reset brings back medium upright", "\033(s3B\033E" + header.substr(2) + left_half, 0, 0, 4099, false,
       false},
  };
  for (const auto& c : cases) {
    Sheet sheet = only_sheet(left_half + c.before + "a");
    const Glyph* a = glyph_of(sheet, 'a');
    ASSERT_NE(a, nullptr) << c.what;
    EXPECT_EQ(a->weight, c.weight) << c.what;
    EXPECT_EQ(a->style, c.style) << c.what;
    EXPECT_EQ(a->typeface, c.typeface) << c.what;
    EXPECT_EQ(a->bold(), c.bold) << c.what;
    EXPECT_EQ(a->italic(), c.italic) << c.what;
  }
}

// The underlines of a sheet as "column+cells" strokes, and each glyph's mode.
std::string strokes(const Sheet& sheet) {
  std::string text;
  for (const UnderlineStroke& stroke : sheet.underlines) {
    if (!text.empty()) text += ' ';
    text += std::to_string(static_cast<int>(stroke.x_dots / cell)) + "+" +
            std::to_string(static_cast<int>(stroke.width_dots / cell)) +
            (stroke.mode == Underline::floating ? "f" : "");
  }
  return text;
}

TEST(Printer, UnderlineRunsUnderCharactersAndBlanksWhileItIsOn) {
  struct {
    const char* what;
    std::string page;  ///< after left_half
    std::string strokes;
    Underline on_a;
  } cases[] = {
      {"none by default", "a b", "", Underline::none},
      {"fixed: one stroke under characters and the blank between", "\033&d0Da b\033&d@c", "5+3", Underline::fixed},
      {"a value left out is fixed", "\033&dDab", "5+2", Underline::fixed},
      {"floating", "\033&d3Da", "5+1f", Underline::floating},
      {"a change of mode starts a new stroke", "\033&d0Da\033&d3Db", "5+1 6+1f", Underline::fixed},
      {"a cursor move is not underlined", "\033&d0Da\033*p+36Xb", "5+1 8+1", Underline::fixed},
      {"other values are ignored", "\033&d1Da", "", Underline::none},
      {"ESC &d@ ends it", "\033&d0D\033&d@a", "", Underline::none},
      {"a reset ends it", "\033&d0D\033E" + header.substr(2) + left_half + "a", "", Underline::none},
      {"characters lost at the margin are not underlined", "\033&d0D" + std::string(81, 'a') + "bc", "5+81",
       Underline::fixed},
  };
  for (const auto& c : cases) {
    Sheet sheet = only_sheet(left_half + c.page);
    EXPECT_EQ(strokes(sheet), c.strokes) << c.what;
    const Glyph* a = glyph_of(sheet, 'a');
    ASSERT_NE(a, nullptr) << c.what;
    EXPECT_EQ(a->underline, c.on_a) << c.what;
    for (const UnderlineStroke& stroke : sheet.underlines) EXPECT_EQ(stroke.y_dots, a->y_dots) << c.what;
  }
}

// --- Soft fonts, from bytes laid out as the PCL 5 documentation gives them.

std::string be16(unsigned value) { return {static_cast<char>(value >> 8 & 0xff), static_cast<char>(value & 0xff)}; }

struct HeaderFields {
  unsigned size = 64;
  unsigned format = 0;
  unsigned font_type = 1;
  unsigned orientation = 1;
  unsigned spacing = 0;
  unsigned pitch = 72;   ///< quarter dots: 18 dots, the cell of kesto's 17 pitch
  unsigned height = 140;  ///< quarter dots: 35 dots, 8.4 points
  int weight = 0;
  unsigned style = 0;
  unsigned typeface = 4099;
  std::size_t length = 64;  ///< bytes sent
};

// A bitmap font header, format 0.
std::string font_header(const HeaderFields& f) {
  std::string h = be16(f.size) + static_cast<char>(f.format) + static_cast<char>(f.font_type) +
                  static_cast<char>(f.style >> 8) + '\0' + be16(28) /* baseline */ + be16(18) + be16(35) +
                  static_cast<char>(f.orientation) + static_cast<char>(f.spacing) + be16(10 * 32 + 'U' - 64) +
                  be16(f.pitch) + be16(f.height) + be16(80) /* x-height */ + '\0' +
                  static_cast<char>(f.style & 0xff) + static_cast<char>(f.weight) +
                  static_cast<char>(f.typeface & 0xff) + static_cast<char>(f.typeface >> 8) + std::string(3, '\0') +
                  static_cast<char>(-4) /* underline distance */ + '\2' + be16(140) + be16(72) + be16(32) + be16(255) +
                  std::string(2, '\0') + be16(100) + std::string(4, '\0') + "kesto test font ";
  h.resize(f.length, '\0');
  return h;
}

std::string download_font(int id, const HeaderFields& fields = {}) {
  std::string header = font_header(fields);
  return "\033*c" + std::to_string(id) + "D\033)s" + std::to_string(header.size()) + "W" + header;
}

struct CharacterFields {
  unsigned orientation = 1;
  unsigned character_class = 1;
  int left = 2;
  int top = 5;
  unsigned width = 3;   ///< dots on the physical page
  unsigned height = 2;
  int delta_x = 100;
  /// Rows "100" and "001" on the physical page.
  std::string data = std::string("\x80\x20", 2);
  unsigned format = 4;
};

std::string character_block(const CharacterFields& f) {
  return static_cast<char>(f.format) + std::string(1, '\0') + '\16' + static_cast<char>(f.character_class) +
         static_cast<char>(f.orientation) + '\0' + be16(static_cast<unsigned>(f.left) & 0xffff) +
         be16(static_cast<unsigned>(f.top) & 0xffff) + be16(f.width) + be16(f.height) +
         be16(static_cast<unsigned>(f.delta_x) & 0xffff) + f.data;
}

std::string download_character(unsigned code, const CharacterFields& fields = {}) {
  std::string block = character_block(fields);
  return "\033*c" + std::to_string(code) + "E\033(s" + std::to_string(block.size()) + "W" + block;
}

// A font with 'A' (code 65), selected as the primary font.
std::string font_with_a(const HeaderFields& header = {}, const CharacterFields& a = {}) {
  return download_font(5, header) + download_character(65, a) + "\033(5X";
}

/// The dots of a soft character as rows of 0 and 1.
std::string dots(const SoftCharacter& character) {
  std::string text;
  for (int y = 0; y < character.height_dots; ++y) {
    if (y > 0) text += ' ';
    for (int x = 0; x < character.width_dots; ++x) text += character.black(x, y) ? '1' : '0';
  }
  return text;
}

TEST(Printer, SoftFontCharactersAreDrawnTurnedUprightOnThePage) {
  struct {
    const char* what;
    std::string page_orientation;  ///< sent after the header
    unsigned orientation;
    int left, top;  ///< of the pattern from the cursor, up from the baseline
    int width, height;
    std::string dots;
  } cases[] = {
      // The physical rows "100" and "001", left offset 2 and top offset 5.
      {"landscape: the dots turn a quarter clockwise", "", 1, 3, -2, 2, 3, "01 00 10"},
      {"portrait: as sent", "\033&l0O", 0, 2, 5, 3, 2, "100 001"},
      {"reverse portrait: a half turn", "\033&l2O", 2, -5, -3, 3, 2, "100 001"},
      {"reverse landscape: a quarter counterclockwise", "\033&l3O", 3, -5, 5, 2, 3, "01 00 10"},
  };
  for (const auto& c : cases) {
    HeaderFields header;
    header.orientation = c.orientation;
    CharacterFields a;
    a.orientation = c.orientation;
    Sheet sheet = only_sheet(c.page_orientation + "\033&a0r85m5L\r" + font_with_a(header, a) + "A");
    ASSERT_EQ(sheet.glyphs.size(), 1u) << c.what;
    const Glyph& glyph = sheet.glyphs[0];
    ASSERT_TRUE(glyph.soft) << c.what;
    EXPECT_EQ(glyph.soft_font, 5) << c.what;
    EXPECT_EQ(glyph.byte, 'A') << c.what;
    EXPECT_EQ(glyph.x_dots, 5 * cell) << c.what;
    EXPECT_EQ(glyph.width_dots, 18) << c.what;
    EXPECT_EQ(glyph.soft->left_dots, c.left) << c.what;
    EXPECT_EQ(glyph.soft->top_dots, c.top) << c.what;
    EXPECT_EQ(glyph.soft->width_dots, c.width) << c.what;
    EXPECT_EQ(glyph.soft->height_dots, c.height) << c.what;
    EXPECT_EQ(dots(*glyph.soft), c.dots) << c.what;
    EXPECT_EQ(glyph.dots_within_cell(), c.left >= 0) << c.what;
  }
  // Two cells wide: a pattern of 30 dots across needs an escapement of 36.
  HeaderFields proportional;
  proportional.spacing = 1;
  for (int delta_x : {72, 144}) {
    CharacterFields wide;
    wide.orientation = 0;
    wide.left = 3;
    wide.width = 30;
    wide.data = std::string(8, '\xff');
    wide.delta_x = delta_x;
    HeaderFields font = proportional;
    font.orientation = 0;
    Sheet sheet = only_sheet("\033&l0O\033&a0r85m5L\r" + font_with_a(font, wide) + "A");
    ASSERT_EQ(sheet.glyphs.size(), 1u) << delta_x;
    EXPECT_EQ(sheet.glyphs[0].width_dots, delta_x / 4) << delta_x;
    EXPECT_EQ(sheet.glyphs[0].dots_within_cell(), delta_x == 144) << delta_x;
  }
}

TEST(Printer, SoftFontsAdvanceByTheirPitchOrTheirCharactersEscapements) {
  HeaderFields proportional;
  proportional.spacing = 1;
  CharacterFields wide;
  wide.delta_x = 144;  // 36 dots: two cells
  struct {
    const char* what;
    std::string page;  ///< after left_half
    std::vector<double> xs;  ///< of the glyphs, in order
    std::vector<bool> soft;
  } cases[] = {
      {"fixed pitch: the header's pitch is the HMI; an undefined code moves a cell", font_with_a() + "ABA",
       {90, 126}, {true, true}},
      {"proportional: each character's escapement; an undefined code moves nothing",
       font_with_a(proportional, wide) + "ABA", {90, 126}, {true, true}},
      {"proportional: a blank of the font's own width", font_with_a(proportional) + "A A", {90, 115}, {true, true}},
      {"the secondary font by its ID, with SO", download_font(7) + download_character(65) + "\033)7Xa\016A\017a",
       {90, 108, 126}, {false, true, false}},
      {"a font chosen by characteristics leaves the soft font", font_with_a() + "A" + fixed_font + "A", {90, 108},
       {true, false}},
      {"a code outside a 7-bit font passes", font_with_a({.font_type = 0}) + "\xc1" + "A", {90}, {true}},
      {"a deleted character prints nothing", font_with_a() + "\033*c3FA" + fixed_font + "Z", {108}, {false}},
      {"a deleted font leaves the characteristics it had", font_with_a() + "\033*c2FAZ", {90, 108}, {false, false}},
      {"ESC E deletes a temporary font", font_with_a() + "\033E" + header.substr(2) + left_half + "\033(5X",
       {}, {}},
  };
  for (const auto& c : cases) {
    Interpretation result = run(left_half + c.page);
    // Selecting a font that ESC E deleted is an error; the sheets before it stand.
    if (c.xs.empty()) {
      ASSERT_TRUE(result.error) << c.what;
      EXPECT_NE(result.error->message.find("ESC (5X selects a font ID no font has"), std::string::npos) << c.what;
      continue;
    }
    ASSERT_FALSE(result.error) << c.what << ": " << result.error->describe();
    ASSERT_EQ(result.model.sheets.size(), 1u) << c.what;
    const Sheet& sheet = result.model.sheets[0];
    ASSERT_EQ(sheet.glyphs.size(), c.xs.size()) << c.what;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_EQ(sheet.glyphs[i].x_dots, c.xs[i]) << c.what << ", glyph " << i;
      EXPECT_EQ(sheet.glyphs[i].soft != nullptr, c.soft[i]) << c.what << ", glyph " << i;
    }
  }
  // A permanent font outlives ESC E.
  Sheet kept = only_sheet(left_half + download_font(5) + download_character(65) + "\033*c5F\033E" + header.substr(2) +
                          left_half + "\033(5XA");
  ASSERT_EQ(kept.glyphs.size(), 1u);
  EXPECT_TRUE(kept.glyphs[0].soft);
}

TEST(Printer, CompressedAndContinuedCharactersGiveTheSameDots) {
  CharacterFields compressed;
  compressed.character_class = 2;
  // Row "100": no repeat, no white, one black, two white; row "001": two white, one black.
  compressed.data = std::string("\0\0\1\2\0\2\1", 7);
  CharacterFields repeated = compressed;
  repeated.height = 4;
  repeated.data = std::string("\2\1\1\1\0\0\3", 7);  // "010" three times, then "111"
  // 16 rows of 16384 dots: 32768 bytes, past one block; the last row in a continuation.
  CharacterFields big;
  big.width = 16384;
  big.height = 16;
  big.data = std::string(32751, '\0');
  big.data[0] = '\x80';
  std::string continuation = std::string("\4\1", 2) + std::string(16, '\0') + "\x01";
  struct {
    const char* what;
    std::string downloads;
    std::string dots;  ///< of the landscape character, or its corner dots
  } cases[] = {
      {"class 1", download_character(65), "01 00 10"},
      {"class 2, the same dots", download_character(65, compressed), "01 00 10"},
      {"class 2 with a repeated row", download_character(65, repeated), "1000 1111 1000"},
      {"a continuation block adds the last row", download_character(65, big) + "\033(s" +
                                                     std::to_string(continuation.size()) + "W" + continuation,
       "corners 1 1"},
  };
  for (const auto& c : cases) {
    Sheet sheet = only_sheet(left_half + download_font(5) + c.downloads + "\033(5XA");
    ASSERT_EQ(sheet.glyphs.size(), 1u) << c.what;
    const SoftCharacter& character = *sheet.glyphs[0].soft;
    if (c.dots.rfind("corners", 0) == 0) {
      // Physical (0, 0) is logical (15, 0); physical (16383, 15) is logical (0, 16383).
      EXPECT_EQ(character.width_dots, 16) << c.what;
      EXPECT_EQ(character.height_dots, 16384) << c.what;
      EXPECT_EQ(std::string("corners ") + (character.black(15, 0) ? "1" : "0") + " " +
                    (character.black(0, 16383) ? "1" : "0"),
                c.dots)
          << c.what;
    } else {
      EXPECT_EQ(dots(character), c.dots) << c.what;
    }
  }
}

TEST(Printer, SoftFontsAPrinterCannotReadAreErrorsAtTheirCommand) {
  CharacterFields portrait_character;
  portrait_character.orientation = 0;
  CharacterFields outline;
  outline.character_class = 3;
  CharacterFields empty;
  empty.width = 0;
  CharacterFields short_data;
  short_data.data = "\x80";
  CharacterFields overrun;
  overrun.character_class = 2;
  overrun.data = std::string("\0\0\4", 3);
  HeaderFields portrait_font;
  portrait_font.orientation = 0;
  struct {
    const char* what;
    std::string before;    ///< sent first
    std::string command;   ///< the command the error is at
    const char* message;
  } cases[] = {
      {"a header shorter than a bitmap font's", "", download_font(5, {.length = 40}), "a font header of 40 bytes"},
      {"a descriptor larger than what was sent", "", download_font(5, {.size = 100}), "font descriptor size 100"},
      {"a scalable font", "", download_font(5, {.format = 15}), "font header format 15, which the model"},
      {"a header format PCL does not have", "", download_font(5, {.format = 3}), "font header format 3 is not"},
      {"a font type of no bitmap font", "", download_font(5, {.font_type = 3}), "font type 3"},
      {"an orientation past reverse landscape", "", download_font(5, {.orientation = 4}), "font orientation 4"},
      {"a fixed pitch of 0", "", download_font(5, {.pitch = 0}), "a fixed-pitch font of pitch 0"},
      {"a character before any header", "", download_character(65), "for font 0, which has no header"},
      {"a character in another orientation than its font", download_font(0), download_character(65, portrait_character),
       "a character of orientation 0 for a font of 1"},
      {"a class of no bitmap character", download_font(0), download_character(65, outline), "character class 3"},
      {"a descriptor longer than the download", download_font(0), std::string("\033(s16W\4\0\100", 9) + std::string(13, '\1'),
       "character descriptor size 64 in a download of 16 bytes"},
      {"a character of no dots", download_font(0), download_character(65, empty), "a character of 0 by 2 dots"},
      {"dots that stop short in a block that is not full", download_font(0), download_character(65, short_data),
       "character data that stops short"},
      {"run lengths past the row", download_font(0), download_character(65, overrun), "overrun its width"},
      {"a code outside a 7-bit font", download_font(0, {.font_type = 0}), download_character(200),
       "character code 200 in a font of type 0"},
      {"a download past a block", download_font(0), "\033(s40000W", "a download past the 32767 bytes"},
      {"an ID no font has", download_font(0), "\033(9X", "ESC (9X selects a font ID no font has"},
      {"a portrait font on a landscape page", download_font(9, portrait_font), "\033(9X",
       "soft font 9 has orientation 0, the page 1"},
      {"copying a resident font", "", "\033*c6F", "ESC *c6F copies a resident font"},
  };
  for (const auto& c : cases) {
    std::string page = left_half + c.before;
    Interpretation result = interpret_pcl(header + page + c.command + "\f");
    ASSERT_TRUE(result.error) << c.what;
    // At the last ESC of the command: the download's own (no data here holds an ESC).
    EXPECT_EQ(result.error->offset, header.size() + page.size() + c.command.rfind('\033')) << c.what;
    EXPECT_NE(result.error->message.find(c.message), std::string::npos) << c.what << ": " << result.error->message;
  }
}

TEST(Printer, SoftFontsStayWithinThePrintersMemory) {
  ModelOptions options;
  options.soft_font_memory = 64 + 3 * (14 + 3);  // a header and three characters of 3 by 2 dots
  std::string fonts = download_font(0);
  for (unsigned code = 65; code < 69; ++code) fonts += download_character(code);
  Interpretation result = interpret_pcl(header + left_half + fonts, options);
  ASSERT_TRUE(result.error);
  EXPECT_NE(result.error->message.find("soft fonts past the printer's memory"), std::string::npos);
  EXPECT_EQ(result.error->offset, header.size() + left_half.size() + fonts.rfind("\033(s"));
  // Replacing a character takes no more memory.
  std::string replaced = download_font(0) + download_character(65) + download_character(65) + download_character(65);
  EXPECT_FALSE(interpret_pcl(header + left_half + replaced + "\f", options).error);
}

TEST(Printer, ALargeSoftFontCharacterTakesMoreOfThePageMemory) {
  CharacterFields large;
  large.width = 64;  // 64 by 64 dots: a mark for the character and one for its 4096 dots
  large.height = 64;
  large.data = std::string(8 * 64, '\xff');
  ModelOptions options;
  options.marks_per_page = 5;
  Interpretation result =
      interpret_pcl(header + left_half + download_font(5) + download_character(65, large) + "\033(5XAAA\f", options);
  ASSERT_FALSE(result.error) << result.error->describe();
  ASSERT_EQ(result.model.sheets.size(), 1u);
  EXPECT_EQ(result.model.sheets[0].glyphs.size(), 2u);
  EXPECT_EQ(result.model.sheets[0].dropped_marks, 1u);
}

TEST(Printer, CopiesMultiplyTheLeavesOfPaperAndTheSidesOnThem) {
  const std::string duplex = header.substr(0, header.size() - 5) + "\033&l1S";
  struct {
    const char* what;
    std::string job;
    std::vector<int> copies;  ///< of each sheet
    int64_t sheets, leaves;   ///< printed, with the copies
  } cases[] = {
      {"one copy by default", header + "a\fb\f", {1, 1}, 2, 2},
      {"three copies of each simplex page", header + "\033&l3Xa\fb\f", {3, 3}, 6, 6},
      {"a duplex leaf is copied whole", duplex + "\033&l2Xa\fb\fc\f", {2, 2, 2}, 6, 4},
      {"a change takes the next page it ends", header + "a\033&l4X\fb\f", {4, 4}, 8, 8},
      {"a leaf takes the copies of its first side", duplex + "\033&l2Xa\f\033&l5Xb\fc\f", {2, 5, 5}, 9, 7},
      {"out of range: ignored", header + "\033&l0X\033&l-2X\033&l40000Xa\f", {1}, 1, 1},
      {"ESC E brings back one copy", header + "\033&l3Xa\f" + header + "b\f", {3, 1}, 4, 4},
  };
  for (const auto& c : cases) {
    Interpretation result = interpret_pcl(c.job);
    ASSERT_FALSE(result.error) << c.what;
    ASSERT_EQ(result.model.sheets.size(), c.copies.size()) << c.what;
    for (std::size_t i = 0; i < c.copies.size(); ++i) EXPECT_EQ(result.model.sheets[i].copies, c.copies[i]) << c.what;
    EXPECT_EQ(result.model.facts.sheets_with_copies, c.sheets) << c.what;
    EXPECT_EQ(result.model.facts.leaves_with_copies, c.leaves) << c.what;
  }
}

}  // namespace
}  // namespace kesto::pcl
