// SPDX-License-Identifier: MIT
// kesto's layout as it comes out of the printer: whole jobs made in this
// process, run through the page model, and read off the sheets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pagemodel/kesto_sheet.h"
#include "pagemodel/on_paper.h"

namespace kesto::pcl {
namespace {

std::string numbered_lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}
std::string numbered_lines(int n) { return numbered_lines(1, n); }

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The fake system's clock: 7 March 2024, 9:05 UTC.
const std::string stamp_date = " 3/07/2024";
const std::string stamp_time = " 9:05";

/// The stamp of one half, as it reads on its row.
std::string half_footer(const std::string& name, int page) {
  char number[8];
  std::snprintf(number, sizeof number, "%2d", page);
  return "File: " + padded(name, 48) + stamp_date + " " + stamp_time + " Page " + number;
}

TEST(OnPaper, SixtyOneLinesFillTheLeftHalfAndNoRightHalfFollows) {
  PageModel model = on_paper({}, {{"f.txt", numbered_lines(61)}});
  ASSERT_EQ(model.sheets.size(), 1u);
  std::vector<std::string> left = half_text(model.sheets[0], 0);
  ASSERT_EQ(left.size(), 63u);
  for (int row = 0; row < 61; ++row) EXPECT_EQ(left[row], "line " + std::to_string(row + 1));
  EXPECT_EQ(left[61], "");
  EXPECT_EQ(left[62], half_footer("f.txt", 1));
  EXPECT_TRUE(half_text(model.sheets[0], 1).empty());
}

TEST(OnPaper, LineSixtyTwoStandsOnRowZeroOfTheRightHalf) {
  PageModel model = on_paper({}, {{"f.txt", numbered_lines(62)}});
  EXPECT_EQ(find_text(model, "line 61"), (Place{1, 0, 60, 5}));
  EXPECT_EQ(find_text(model, "line 62"), (Place{1, 1, 0, 92}));
}

TEST(OnPaper, HundredTwentyTwoLinesFillOneSheet) {
  PageModel model = on_paper({}, {{"f.txt", numbered_lines(122)}});
  ASSERT_EQ(model.sheets.size(), 1u);
  EXPECT_EQ(find_text(model, "line 122"), (Place{1, 1, 60, 92}));
  EXPECT_EQ(row_text(model.sheets[0], 62, 1), half_footer("f.txt", 2));
}

TEST(OnPaper, TheDividerRunsInHalfRowsFromRowZeroToThePrintLength) {
  struct {
    std::vector<std::string> options;
    int print_length;
  } cases[] = {{{}, 62}, {{"-x"}, 62}, {{"-p50"}, 50}, {{"-i"}, 65}};
  for (const auto& c : cases) {
    PageModel model = on_paper(c.options, {{"f.txt", numbered_lines(200)}});
    for (const Sheet& sheet : model.sheets) {
      std::vector<double> expected;
      for (int mark = 0; mark <= 2 * c.print_length; ++mark) expected.push_back(mark / 2.0);
      EXPECT_EQ(divider_rows(sheet), expected) << "-p" << c.print_length << " sheet " << sheet.number;
    }
  }
  EXPECT_TRUE(divider_rows(on_paper({"-v"}, {{"f.txt", numbered_lines(200)}}).sheets[0]).empty());
}

TEST(OnPaper, FootersStandOnThePrintLengthRowBelowAnEmptyRow) {
  PageModel model = on_paper({"-p50"}, {{"f.txt", numbered_lines(200)}});
  std::vector<std::string> left = half_text(model.sheets[0], 0);
  ASSERT_EQ(left.size(), 51u);
  EXPECT_EQ(left[48], "line 49");
  EXPECT_EQ(left[49], "");
  EXPECT_EQ(left[50], half_footer("f.txt", 1));
  EXPECT_EQ(find_text(model, "line 50"), (Place{1, 1, 0, 92}));
  EXPECT_EQ(row_text(model.sheets[0], 50, 1), half_footer("f.txt", 2));
}

TEST(OnPaper, WithoutTheDividerEachSheetGetsOneFullWidthFooter) {
  PageModel model = on_paper({"-v"}, {{"f.txt", numbered_lines(250)}});
  ASSERT_EQ(model.sheets.size(), 3u);
  for (int sheet = 1; sheet <= 2; ++sheet) {
    EXPECT_EQ(row_text(model.sheets[sheet - 1], 62, full_width),
              "File: " + padded("f.txt", 133) + "Page: " + padded(std::to_string(sheet), 3) + " " + stamp_date + " " +
                  stamp_time);
  }
  // The last sheet holds only a left half, and still gets its stamp.
  EXPECT_EQ(row_text(model.sheets[2], 62, full_width),
            "File: " + padded("f.txt", 133) + "Page: 3   " + stamp_date + " " + stamp_time);
  EXPECT_EQ(find_text(model, "line 250"), (Place{3, 0, 5, 5}));
}

TEST(OnPaper, TopMarginFollowsThePrintLengthExceptForScreensAndIbmMode) {
  struct {
    const char* what;
    std::vector<std::string> options;
    double top_margin_lines;
  } cases[] = {
      {"defaults", {}, 5},
      {"(72 - 70) / 2", {"-p70"}, 1},
      {"screens always 5", {"-s", "-p66"}, 5},
      {"IBM mode 4", {"-i"}, 4},
      {"IBM mode 4, screens too", {"-i", "-s"}, 4},
  };
  for (const auto& c : cases) {
    PageModel model = on_paper(c.options, {{"f.txt", std::string(64, 'x')}});
    ASSERT_FALSE(model.sheets.empty()) << c.what;
    EXPECT_EQ(model.sheets[0].top_margin_dots, c.top_margin_lines * 35) << c.what;
  }
}

TEST(OnPaper, IndexTabsStepFromFileToFileAndKeepTheirPlaceWithinAFile) {
  PageModel model = on_paper({"-m1"}, {{"a.txt", numbered_lines(10)},
                                    {"b.txt", numbered_lines(10)},
                                    {"c.txt", numbered_lines(250)},
                                    {"d.txt", numbered_lines(10)}});
  struct {
    double x;
    const char* label;
  } expected[] = {{90, "a.txt"}, {590, "b.txt"}, {1090, "c.txt"}, {1090, "c.txt"}, {1090, "c.txt"}, {1590, "d.txt"}};
  ASSERT_EQ(model.sheets.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    std::vector<IndexTab> tabs = index_tabs(model.sheets[i]);
    ASSERT_EQ(tabs.size(), 1u) << "sheet " << i + 1;
    EXPECT_EQ(tabs[0].x_dots, expected[i].x) << "sheet " << i + 1;
    EXPECT_EQ(tabs[0].y_dots, 2235);
    EXPECT_EQ(tabs[0].width_dots, 500);
    EXPECT_EQ(tabs[0].height_dots, 90);
    EXPECT_EQ(tabs[0].shading, 15);
    EXPECT_EQ(tabs[0].label, expected[i].label) << "sheet " << i + 1;
  }
}

TEST(OnPaper, ScreensNumberTheirLinesAndRunOnAcrossTheHalves) {
  std::string blocks;
  for (int screen = 0; screen < 4; ++screen) {
    for (int line = 0; line < 16; ++line) {
      blocks += padded("S" + std::to_string(screen) + "L" + std::to_string(line), 64);
    }
  }
  PageModel model = on_paper({"-s"}, {{"f.txt", blocks}});
  ASSERT_EQ(model.sheets.size(), 1u);
  EXPECT_EQ(find_text(model, "Screen 0"), (Place{1, 0, 0, 12}));
  EXPECT_EQ(row_text(model.sheets[0], 1, 0), "    0: S0L0");
  EXPECT_EQ(row_text(model.sheets[0], 16, 0), "   15: S0L15");
  EXPECT_EQ(row_text(model.sheets[0], 17, 0), "");
  // Nineteen lines a screen: the fourth one starts on row 57 and goes on
  // in the right half.
  EXPECT_EQ(find_text(model, "Screen 3"), (Place{1, 0, 57, 12}));
  EXPECT_EQ(find_text(model, "S3L2"), (Place{1, 0, 60, 12}));
  EXPECT_EQ(find_text(model, "S3L3"), (Place{1, 1, 0, 99}));
  EXPECT_EQ(row_text(model.sheets[0], 62, 1), half_footer("f.txt", 2));
}

TEST(OnPaper, IbmModeHoldsSixtySixLinesAHalfWithoutFooterOrTab) {
  PageModel model = on_paper({"-i", "-m1"}, {{"f.txt", numbered_lines(131)}});
  ASSERT_EQ(model.sheets.size(), 1u);
  EXPECT_EQ(find_text(model, "line 66"), (Place{1, 0, 65, 5}));
  EXPECT_EQ(find_text(model, "line 67"), (Place{1, 1, 0, 92}));
  EXPECT_EQ(find_text(model, "line 131"), (Place{1, 1, 64, 92}));
  EXPECT_FALSE(find_text(model, "File:"));
  EXPECT_TRUE(index_tabs(model.sheets[0]).empty());
}

TEST(OnPaper, DuplexFilesStartOnAFrontUnlessCombined) {
  // Under -d without -c kesto ends a file's last sheet with ESC &a1G, which
  // ejects the marked page and puts the next on a front, so the second file
  // starts on leaf 3 whichever way the printer reads the command; combined,
  // it takes the back of leaf 2.
  struct {
    std::vector<std::string> options;
    PageSideRule side_rule;
    Side second_file_side;
    int second_file_leaf;
  } cases[] = {
      {{"-d"}, PageSideRule::marked_page, Side::front, 3},
      {{"-d"}, PageSideRule::any_page, Side::front, 3},
      {{"-d", "-c"}, PageSideRule::marked_page, Side::back, 2},
      {{"-d", "-c"}, PageSideRule::any_page, Side::back, 2},
  };
  for (const auto& c : cases) {
    ModelOptions printer;
    printer.side_rule = c.side_rule;
    PageModel model = on_paper(c.options, {{"a.txt", numbered_lines(250)}, {"b.txt", "second file\n"}}, printer);
    ASSERT_EQ(model.sheets.size(), 4u);
    EXPECT_EQ(model.sheets[1].side, Side::back);
    EXPECT_EQ(model.sheets[2].side, Side::front);
    EXPECT_EQ(model.sheets[2].leaf, 2);
    const char* rule = c.side_rule == PageSideRule::marked_page ? " on a marked page" : " on any page";
    EXPECT_EQ(model.sheets[3].side, c.second_file_side) << c.options.size() << " options, side chosen" << rule;
    EXPECT_EQ(model.sheets[3].leaf, c.second_file_leaf) << c.options.size() << " options, side chosen" << rule;
    EXPECT_EQ(find_text(model, "second file"), (Place{4, 0, 0, 5}));
  }
}

TEST(OnPaper, PaperBinReachesEverySheet) {
  PageModel model = on_paper({"-b2"}, {{"f.txt", numbered_lines(200)}});
  for (const Sheet& sheet : model.sheets) EXPECT_EQ(sheet.paper_source, 4);
}

TEST(OnPaper, AListingWithLongLinesTabsAndFormFeedsLosesNoCharacter) {
  std::string long_line;
  for (int i = 0; i < 200; ++i) long_line += static_cast<char>('a' + i % 26);
  std::string content;
  for (int part = 0; part < 3; ++part) {
    content += "int main(void)\n{\n\tif (x)\t\t/* tab after code */\n\t\treturn 1;\n";
    content += long_line + "\n";
    content += std::string(79, '.') + "\tZ\n";  // the tab stops at column 80, Z is the 81st
    content += std::string(80, '-') + "\tY\n";  // the tab runs past the half, Y starts the next row
    content += numbered_lines(1, 70) + "\f\f";
  }
  PageModel model = on_paper({"-m1", "-d"}, {{"one.c", content}, {"two.c", content}});
  ASSERT_GE(model.sheets.size(), 6u);
  for (const Sheet& sheet : model.sheets) {
    EXPECT_TRUE(sheet.lost.empty()) << "sheet " << sheet.number << " lost " << sheet.lost.size();
  }
  // The long line wraps after 81 characters, onto the rows below.
  std::optional<Place> start = find_text(model, long_line.substr(0, 81));
  ASSERT_TRUE(start);
  const Sheet& sheet = model.sheets[start->sheet - 1];
  EXPECT_EQ(row_text(sheet, start->row + 1, start->half), long_line.substr(81, 81));
  EXPECT_EQ(row_text(sheet, start->row + 2, start->half), long_line.substr(162));
  EXPECT_EQ(find_text(model, ". Z")->column, 83);
  std::optional<Place> dashes = find_text(model, std::string(80, '-'));
  ASSERT_TRUE(dashes);
  EXPECT_EQ(find_text(model, "Y"), (Place{dashes->sheet, dashes->half, dashes->row + 1, dashes->column}));
}

}  // namespace
}  // namespace kesto::pcl
