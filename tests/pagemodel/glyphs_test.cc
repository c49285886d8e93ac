// SPDX-License-Identifier: MIT
// -u on paper, as the model printer reads the soft fonts: every character
// of the fixture in its cell (two for a wide one), the columns after it
// right, '?' only for what no font has; downloads that a range of sheets
// still sends; a Ctrl-Z that the text goes on after; screen lines whose
// control bytes keep the layout.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fake_glyphs_module.h"
#include "pagemodel/kesto_sheet.h"
#include "pagemodel/on_paper.h"
#include "reference_unicode.h"

namespace kesto::pcl {
namespace {

using testing::ReferenceRoom;

std::u32string decoded(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(n);
  }
  return out;
}

#ifdef KESTO_GLYPHS_MODULE
std::map<std::string, const void*> built_module() { return testing::built_glyphs_module(KESTO_GLYPHS_MODULE); }
#endif

// The glyphs printed on a row of the left half, in the order printed.
std::vector<const Glyph*> row_glyphs(const Sheet& sheet, int row) {
  std::vector<const Glyph*> glyphs;
  for (const Glyph& g : sheet.glyphs)
    if (g.row == row && g.column >= half_columns[0].first && g.column <= half_columns[0].last) glyphs.push_back(&g);
  return glyphs;
}

// Each line of the fixture: in NFC, every character that is no blank and
// takes room is a glyph, in the column its characters before it make (a
// wide one two, a mark none, being drawn over the one before it); one of
// neither set is a soft one whose dots lie in its cells.
TEST(Glyphs, EveryCharacterOfTheSampleStandsInItsCells) {
#ifndef KESTO_GLYPHS_MODULE
  GTEST_SKIP() << "the glyphs module is not built (FreeType or fontconfig missing)";
#else
  std::map<std::string, const void*> module = built_module();
  if (module.empty()) GTEST_SKIP() << "cannot load " << KESTO_GLYPHS_MODULE;
  std::ifstream in(KESTO_GLYPHS_SAMPLE);
  std::stringstream text;
  text << in.rdbuf();
  PrintedJob job = print_job_with_glyphs({"-u"}, {{"sample.txt", text.str()}}, module);
  ASSERT_EQ(job.model.sheets.size(), 1u);
  const Sheet& sheet = job.model.sheets[0];
  std::istringstream lines(text.str());
  int row = 0, soft = 0, questions = 0;
  for (std::string line; std::getline(lines, line); ++row) {
    SCOPED_TRACE("line " + std::to_string(row + 1) + ": " + line);
    std::vector<const Glyph*> glyphs = row_glyphs(sheet, row);
    std::size_t next = 0;
    int column = 0;
    for (char32_t c : testing::reference_nfc(decoded(line))) {
      ReferenceRoom room = c < 0x80 ? ReferenceRoom::narrow : testing::reference_room(c);
      if (room == ReferenceRoom::nothing) continue;
      const int columns = room == ReferenceRoom::mark ? 0 : room == ReferenceRoom::wide ? 2 : 1;
      if (c != U' ') {
        ASSERT_LT(next, glyphs.size()) << "no glyph for U+" << std::hex << static_cast<uint32_t>(c);
        const Glyph& g = *glyphs[next++];
        EXPECT_EQ(g.column, half_columns[0].first + column - (columns == 0 ? 1 : 0))
            << "U+" << std::hex << static_cast<uint32_t>(c);
        if (g.soft) {
          ++soft;
          const int cells = std::max(columns, 1);
          EXPECT_GE(g.soft->left_dots, 0);
          EXPECT_LE(g.soft->left_dots + g.soft->width_dots, cells * g.width_dots + 0.5)
              << "U+" << std::hex << static_cast<uint32_t>(c);
        } else if (g.character == U'?' && c != U'?') {
          ++questions;
        }
      }
      column += columns;
    }
    EXPECT_EQ(next, glyphs.size()) << "glyphs beyond the line's characters";
  }
  EXPECT_GT(soft, 100);
  // The installed fonts (fonts-dejavu-core, fonts-noto-cjk, fonts-unifont)
  // have every character of the sample.
  EXPECT_EQ(questions, 0) << job.run.err;
  EXPECT_EQ(job.run.err.find("no glyph"), std::string::npos) << job.run.err;
#endif
}

// A character first met on a sheet that a range leaves out still has its
// download on the sheet that prints it again.
TEST(Glyphs, DownloadsOfLeftOutSheetsStillGoOut) {
  const std::string han = "\xE6\x97\xA5";  // U+65E5, which the stand-in draws
  std::string text = han + "\n";
  for (int i = 0; i < 130; ++i) text += "line\n";
  text += "again " + han + "\n";
  PrintedJob job = print_job_with_glyphs({"-u", "-r2"}, {{"a.txt", text}}, testing::fake_glyphs_module());
  ASSERT_EQ(job.model.sheets.size(), 1u);
  int drawn = 0;
  for (const Glyph& g : job.model.sheets[0].glyphs) drawn += g.soft != nullptr;
  EXPECT_EQ(drawn, 1);
}

// The first characters of a line on paper, as the printer drew them.
std::u32string row_start(const Sheet& sheet, int row, std::size_t n) {
  return row_characters(sheet, row, half_columns[0]).substr(0, n);
}

TEST(Glyphs, ACtrlZWithTextAfterItPrintsAndTheTextGoesOn) {
  std::string text;
  for (int i = 1; i <= 201; ++i) text += (i == 11 ? "line \x1a " : "line ") + std::to_string(i) + "\n";
  text += "\x1a\r\n\x1a";  // the old end-of-file mark: nothing of it prints
  struct {
    std::vector<std::string> words;
    std::u32string shown;
  } cases[] = {{{}, U"line \u2192 11"}, {{"-u"}, U"line ? 11"}};
  for (const auto& c : cases) {
    PrintedJob job = print_job(c.words, {{"a.txt", text}});
    ASSERT_EQ(job.model.sheets.size(), 2u);
    EXPECT_EQ(row_start(job.model.sheets[0], 10, 9), c.shown);
    // 201 lines: 61 a half, so the last is the 18th line of sheet 2's right half.
    EXPECT_EQ(row_text(job.model.sheets[1], 17, 1), "line 201");
    EXPECT_EQ(row_text(job.model.sheets[1], 18, 1), "");
  }
}

TEST(Glyphs, ControlBytesOfScreenLinesAreBlanks) {
  std::string screen;
  for (int line = 0; line < 16; ++line) {
    std::string record = "L" + std::to_string(line) + "\n\f\r\x1b" "E\t\x1a" "x";
    screen += record + std::string(64 - record.size(), 'y');
  }
  for (const std::vector<std::string>& words : {std::vector<std::string>{"-s"}, {"-s", "-u"}}) {
    PrintedJob job = print_job(words, {{"s.blk", screen}});
    ASSERT_EQ(job.model.sheets.size(), 1u);
    const Sheet& sheet = job.model.sheets[0];
    EXPECT_EQ(row_text(sheet, 1, 0), "    0: L0    E  x" + std::string(64 - 10, 'y'));
    EXPECT_EQ(row_text(sheet, 16, 0), "   15: L15    E  x" + std::string(64 - 11, 'y'));
    EXPECT_FALSE(divider_rows(sheet).empty());
    EXPECT_TRUE(find_text(job.model, "File: s.blk").has_value());
    EXPECT_NE(job.run.out.find("1 sheet"), std::string::npos) << job.run.out;
  }
}

}  // namespace
}  // namespace kesto::pcl
