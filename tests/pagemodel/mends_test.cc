// SPDX-License-Identifier: MIT
// On paper: a file whose last half or sheet is full ends there, a line of
// exactly 81 characters takes one row, the column follows the carriage back,
// every sheet without the divider has its stamp, and in duplex each file
// starts on a leaf of its own unless files are combined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagemodel/kesto_sheet.h"
#include "pagemodel/on_paper.h"

namespace kesto::pcl {
namespace {

std::string numbered_lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

std::string records(int n) { return std::string(64 * static_cast<std::size_t>(n), 's'); }

TEST(Finished, AFileThatFillsItsLastHalfOrSheetEndsThere) {
  struct {
    const char* what;
    std::vector<std::string> options;
    std::string content;
    std::size_t sheets;
    bool last_right_half_blank;  // not even a stamp
  } cases[] = {
      {"61 lines fill the left half", {}, numbered_lines(61), 1, true},
      {"122 lines fill the sheet", {}, numbered_lines(122), 1, false},
      {"... also with a form feed after them", {}, numbered_lines(122) + "\f", 1, false},
      {"the 123rd line starts a sheet", {}, numbered_lines(123), 2, true},
      {"126 lines fill a sheet without the stamp", {"-x"}, numbered_lines(126), 1, false},
      {"132 lines fill a sheet in IBM mode", {"-i"}, numbered_lines(132), 1, false},
      {"122 lines fill a sheet without the divider", {"-v"}, numbered_lines(122), 1, false},
      {"a file ending in a form feed ends in its left half", {}, "a\f", 1, true},
      {"49 screen records, 61 lines, fill the left half", {"-s"}, records(49), 1, true},
      {"101 screen records, 122 lines, fill the sheet", {"-s"}, records(101), 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = on_paper(c.options, {{"f.txt", c.content}});
    ASSERT_EQ(model.sheets.size(), c.sheets);
    EXPECT_EQ(half_text(model.sheets.back(), 1).empty(), c.last_right_half_blank);
  }
  // The full left half keeps its stamp on row 62.
  PageModel model = on_paper({}, {{"f.txt", numbered_lines(61)}});
  EXPECT_EQ(find_text(model, "line 61"), (Place{1, 0, 60, 5}));
  EXPECT_EQ(find_all(model, "Page").size(), 1u);
  EXPECT_EQ(find_text(model, "Page  1")->row, 62);
}

TEST(Finished, ALineOfEightyOneCharactersTakesOneRow) {
  std::string a81(81, 'a'), b81(81, 'b');
  PageModel model = on_paper({}, {{"f.txt", a81 + "\nnext\n" + b81}});
  EXPECT_EQ(find_text(model, a81), (Place{1, 0, 0, 5}));
  EXPECT_EQ(find_text(model, "next"), (Place{1, 0, 1, 5}));
  EXPECT_EQ(find_text(model, b81), (Place{1, 0, 2, 5}));
  EXPECT_EQ(half_text(model.sheets[0], 0).size(), 63u);  // rows 3 to 61 empty, the stamp on 62

  std::string full_lines;
  for (int i = 0; i < 61; ++i) full_lines += a81 + "\n";
  model = on_paper({}, {{"f.txt", full_lines}});
  ASSERT_EQ(model.sheets.size(), 1u);
  EXPECT_EQ(find_all(model, a81).size(), 61u);
  EXPECT_TRUE(half_text(model.sheets[0], 1).empty());
}

TEST(Finished, TheColumnFollowsTheCarriageBack) {
  std::string bold_heading;
  for (int i = 0; i < 57; ++i) bold_heading += "B\bB";
  struct {
    const char* what;
    std::string content;
    std::string row_0;  // what the row shows: an overprinting character hides the one below it
    std::string row_1;
    std::size_t glyphs_on_row_0;  // in the left half
  } cases[] = {
      {"an underline after a lone CR", std::string(70, 'A') + "\r" + std::string(70, '_'), std::string(70, '_'), "",
       140},
      {"a bold heading of backspaced pairs", bold_heading, std::string(57, 'B'), "", 114},
      {"a lone CR starts the count again", "abc\r" + std::string(81, 'z') + "y", std::string(81, 'z'), "y", 84},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = on_paper({}, {{"f.txt", c.content}});
    ASSERT_EQ(model.sheets.size(), 1u);
    const Sheet& sheet = model.sheets[0];
    EXPECT_EQ(row_text(sheet, 0, 0), c.row_0);
    EXPECT_EQ(row_text(sheet, 1, 0), c.row_1);
    std::size_t on_row_0 = 0;
    for (const Glyph& glyph : sheet.glyphs) on_row_0 += glyph.row == 0 && glyph.column <= half_columns[0].last;
    EXPECT_EQ(on_row_0, c.glyphs_on_row_0);
  }
}

TEST(Finished, WithoutTheDividerEverySheetHasItsStamp) {
  struct {
    const char* what;
    std::string content;
    std::size_t sheets;
  } cases[] = {
      {"a sheet that holds only a form feed", "\f", 1},
      {"a left half ended by a form feed", "x\f", 1},
      {"61 lines", numbered_lines(61), 1},
      {"250 lines, the last sheet with only a left half", numbered_lines(250), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = on_paper({"-v"}, {{"f.txt", c.content}});
    ASSERT_EQ(model.sheets.size(), c.sheets);
    for (std::size_t i = 0; i < c.sheets; ++i) {
      std::string number = std::to_string(i + 1);
      EXPECT_EQ(row_text(model.sheets[i], 62, full_width),
                "File: f.txt" + std::string(128, ' ') + "Page: " + number + std::string(3 - number.size(), ' ') +
                    "  3/07/2024  9:05")
          << "sheet " << i + 1;
    }
  }
}

TEST(Finished, InDuplexEachFileStartsOnAFrontExactlyWhenFilesAreNotCombined) {
  // Files of 1, 2, 3 and 1 sheets, each with its own first line.
  auto file = [](const char* name, int lines) {
    return "start of " + std::string(name) + "\n" + numbered_lines(lines);
  };
  std::vector<File> files = {
      {"a.txt", file("a", 10)}, {"b.txt", file("b", 200)}, {"c.txt", file("c", 300)}, {"d.txt", file("d", 10)}};
  struct First {
    Side side;
    int leaf;
  };
  struct {
    const char* what;
    std::vector<std::string> options;
    std::vector<File> files;
    std::vector<First> firsts;  // each file's first sheet
  } cases[] = {
      {"each file on a new leaf", {"-d"}, files,
       {{Side::front, 1}, {Side::front, 2}, {Side::front, 3}, {Side::front, 5}}},
      {"combined, the files follow each other on the leaves", {"-d", "-c"}, files,
       {{Side::front, 1}, {Side::back, 1}, {Side::back, 2}, {Side::front, 4}}},
      {"without stamp and divider too", {"-d", "-v", "-x"}, files,
       {{Side::front, 1}, {Side::front, 2}, {Side::front, 3}, {Side::front, 5}}},
      // An empty last sheet holds no mark: no page side is taken for it and
      // no paper comes out, and the next file still starts on a front.
      {"a file that leaves no mark prints no sheet", {"-d", "-v", "-x"},
       {{"a.txt", file("a", 10)}, {"e.txt", "\f"}, {"b.txt", file("b", 10)}},
       {{Side::front, 1}, {Side::front, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = on_paper(c.options, c.files);
    std::size_t first = 0;
    for (const auto& [name, content] : c.files) {
      if (content.find("start of") == std::string::npos) continue;
      SCOPED_TRACE(name);
      std::optional<Place> start = find_text(model, "start of " + name.substr(0, 1));
      ASSERT_TRUE(start);
      ASSERT_LT(first, c.firsts.size());
      const Sheet& sheet = model.sheets[start->sheet - 1];
      EXPECT_EQ(sheet.side, c.firsts[first].side);
      EXPECT_EQ(sheet.leaf, c.firsts[first].leaf);
      ++first;
    }
  }
}

}  // namespace
}  // namespace kesto::pcl
