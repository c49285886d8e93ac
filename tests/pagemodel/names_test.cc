// SPDX-License-Identifier: MIT
// Names and paper as they come out of the printer: stamps keep their date,
// time and page number whatever the name, a name's control characters
// print as '?', tab labels end at their tab's right edge, A4 tabs sit on
// the paper as letter ones do, and the print lengths that lay out.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "job/check_settings.h"
#include "pagemodel/kesto_sheet.h"
#include "pagemodel/on_paper.h"
#include "pcl/page_model.h"
#include "reference_printer.h"
#include "test_support.h"

namespace kesto::pcl {
namespace {

using testing::FakeSystem;

// The fake system's clock: 7 March 2024, 9:05 UTC.
const std::string stamp_time = " 3/07/2024  9:05";

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

/// Everything a sheet holds, written out, so that two sheets compare as text.
std::string marks(const Sheet& sheet, bool with_label_limits = true) {
  std::string text;
  char line[200];
  std::snprintf(line, sizeof line, "paper %d %gx%g, top margin %g, %d\n", static_cast<int>(sheet.paper),
                sheet.width_dots, sheet.length_dots, sheet.top_margin_dots, static_cast<int>(sheet.end));
  text += line;
  for (const Glyph& g : sheet.glyphs) {
    std::snprintf(line, sizeof line, "%02x at %g,%g w%g c%g r%g\n", g.byte, g.x_dots, g.y_dots, g.width_dots, g.column,
                  g.row);
    text += line;
  }
  for (const LostGlyph& g : sheet.lost) {
    std::snprintf(line, sizeof line, "lost %02x at %g,%g\n", g.glyph.byte, g.glyph.x_dots, g.glyph.y_dots);
    text += line;
  }
  for (const Rectangle& r : sheet.rectangles) {
    std::snprintf(line, sizeof line, "box %g,%g %gx%g fill %d/%d\n", r.x_dots, r.y_dots, r.width_dots, r.height_dots,
                  r.fill, r.area_fill);
    text += line;
  }
  for (const TextRun& run : sheet.runs) {
    std::snprintf(line, sizeof line, "run at %g,%g in %d/%g, limit %g: ", run.x_dots, run.y_dots, run.font.typeface,
                  run.font.points, with_label_limits ? run.right_limit_dots : 0);
    text += line + run.text + "\n";
  }
  return text;
}

TEST(Names, StampsKeepTheirDateTimeAndPageNumber) {
  std::string long_name;
  for (int i = 0; i < 200; ++i) long_name += static_cast<char>('a' + i % 26);
  struct {
    const char* what;
    std::vector<std::string> options;
    std::string name;
    std::string stamp;  ///< the right half's, as it reads on row 62
  } cases[] = {
      {"47 characters and a blank fill the field", {}, long_name.substr(0, 47),
       "File: " + long_name.substr(0, 47) + " " + stamp_time + " Page  2"},
      {"48 are shortened to 47", {}, long_name.substr(0, 48),
       "File: abc..." + long_name.substr(48 - 41, 41) + " " + stamp_time + " Page  2"},
      {"124 as well", {}, long_name.substr(0, 124),
       "File: abc..." + long_name.substr(124 - 41, 41) + " " + stamp_time + " Page  2"},
      {"a control character in the name", {}, "evil\033E.txt",
       "File: " + padded("evil?E.txt", 48) + stamp_time + " Page  2"},
      {"a line end in the name", {}, "two\r\nlines", "File: " + padded("two??lines", 48) + stamp_time + " Page  2"},
      {"with -v, 132 characters and a blank fill the field", {"-v"}, long_name.substr(0, 132),
       "File: " + long_name.substr(0, 132) + " Page: 1   " + stamp_time},
      {"with -v, 133 are shortened to 132", {"-v"}, long_name.substr(0, 133),
       "File: abc..." + long_name.substr(133 - 126, 126) + " Page: 1   " + stamp_time},
      {"with -v, 200 as well", {"-v"}, long_name,
       "File: abc..." + long_name.substr(200 - 126) + " Page: 1   " + stamp_time},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = on_paper(c.options, {{"dir/" + c.name, "left\fright"}});
    ASSERT_EQ(model.sheets.size(), 1u);
    const Sheet& sheet = model.sheets[0];
    EXPECT_TRUE(sheet.lost.empty());
    bool no_divider = !c.options.empty();
    EXPECT_EQ(row_text(sheet, 62, no_divider ? full_width : half_columns[1]), c.stamp);
    if (!no_divider) {
      EXPECT_EQ(row_text(sheet, 62, 0), c.stamp.substr(0, c.stamp.size() - 1) + "1");
    }
    EXPECT_EQ(row_text(sheet, 0, 1), "right");
  }
}

// Seven files, so that the tabs take every place and come back to the first.
std::vector<File> seven_files(const std::string& name) {
  std::vector<File> files;
  for (char n = '1'; n <= '7'; ++n) files.push_back({std::string(1, n) + name, "text\n"});
  return files;
}

TEST(Names, TabLabelsEndAtTheTabsRightEdgeAtEveryPlace) {
  const std::string forty = "-a-long-name-that-no-tab-can-hold.txt";  // 38, and its digit in front
  struct {
    const char* what;
    std::vector<std::string> options;
    Paper paper;
  } cases[] = {
      {"letter", {"-m1"}, Paper::letter},
      {"A4", {"-a", "-m1"}, Paper::a4},
      {"without the divider and the stamp", {"-m1", "-v", "-x"}, Paper::letter},
  };
  const double places[] = {90, 590, 1090, 1590, 2090, 2590, 90};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintedJob printed = print_job(c.options, seven_files(forty), {.paper = c.paper});
    const PageModel& model = printed.model;
    const std::string& job = printed.run.pcl;
    ASSERT_EQ(model.sheets.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
      const Sheet& sheet = model.sheets[i];
      EXPECT_TRUE(sheet.lost.empty());
      std::vector<IndexTab> tabs = index_tabs(sheet);
      ASSERT_EQ(tabs.size(), 1u);
      EXPECT_EQ(tabs[0].x_dots, places[i]);
      EXPECT_EQ(tabs[0].label, std::to_string(i + 1) + forty);
      // The printer drops any character that would pass this limit.
      EXPECT_EQ(tabs[0].label_right_limit_dots, tabs[0].x_dots + tabs[0].width_dots) << "sheet " << i + 1;
      EXPECT_EQ(sheet.runs.at(0).x_dots, tabs[0].x_dots + 40);
    }
    // The margin for the label changes nothing else on the sheets.
    std::string without_limits = std::regex_replace(job, std::regex("\033&k4H\033&a[0-9]+M"), "");
    ASSERT_NE(without_limits, job);
    PageModel before = model_of(without_limits, {.paper = c.paper});
    ASSERT_EQ(before.sheets.size(), model.sheets.size());
    for (std::size_t i = 0; i < model.sheets.size(); ++i) {
      EXPECT_EQ(marks(model.sheets[i], false), marks(before.sheets[i], false)) << "sheet " << i + 1;
      EXPECT_EQ(index_tabs(before.sheets[i]).at(0).label_right_limit_dots, 173 * 18);  // the full width's margin
    }
  }
}

TEST(Names, OnA4TheTabSitsAsFarFromTheBottomEdgeAsOnLetter) {
  struct {
    std::vector<std::string> options;
  } cases[] = {{{"-m1"}}, {{"-m1", "-p66"}}, {{"-m1", "-s"}}, {{"-m1", "-x", "-v"}}};
  auto gap_below = [](const Sheet& sheet) {
    IndexTab tab = index_tabs(sheet).at(0);
    return sheet.length_dots - (sheet.top_margin_dots + tab.y_dots + tab.height_dots);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.back());
    // Four screens: a screen file gets its tab once it reaches the right half.
    std::vector<File> files = {{"f.txt", std::string(4 * 1024, 'x')}};
    PrintedJob letter_job = print_job(c.options, files);
    std::vector<std::string> a4_options = c.options;
    a4_options.push_back("-a");
    std::string a4_job = print_job(a4_options, files).run.pcl;
    Sheet letter = letter_job.model.sheets.at(0);
    for (Paper printer : {Paper::letter, Paper::a4}) {
      // The job asks for A4, whatever the printer's own setting.
      Sheet a4 = model_of(a4_job, {.paper = printer}).sheets.at(0);
      EXPECT_EQ(a4.paper, Paper::a4);
      EXPECT_EQ(a4.length_dots, 2480);
      EXPECT_GT(gap_below(a4), 0);
      EXPECT_EQ(gap_below(a4), gap_below(letter));
      // Everything stands as on letter paper, 70 dots higher: the stamp as
      // clear of the tab.
      Sheet moved = a4;
      moved.top_margin_dots += 70;
      for (Glyph& glyph : moved.glyphs) glyph.y_dots += 70;
      for (Rectangle& box : moved.rectangles) box.y_dots += 70;
      for (TextRun& run : moved.runs) run.y_dots += 70;
      moved.paper = letter.paper;
      moved.width_dots = letter.width_dots;
      moved.length_dots = letter.length_dots;
      EXPECT_EQ(marks(moved), marks(letter));
    }
    // Without -a, the letter job's tab runs off an A4 sheet.
    if (c.options.size() == 1) {
      EXPECT_LT(gap_below(model_of(letter_job.run.pcl, {.paper = Paper::a4}).sheets.at(0)), 0);
    }
  }
}

// --- the print lengths that lay out ---------------------------------------

struct Mode {
  const char* what;
  bool screens, no_stamp, a4;
  PrintLengthRange expected;
};

/// The lines the layout prints, in order, for the content of a file.
std::vector<std::string> layout_lines(bool screens, int count) {
  std::vector<std::string> lines;
  for (int i = 0; static_cast<int>(lines.size()) < count; ++i) {
    if (!screens) {
      lines.push_back("line " + std::to_string(i + 1));
      continue;
    }
    lines.push_back("       Screen " + std::to_string(i));
    for (int l = 0; l < 16; ++l) {
      char text[32];
      std::snprintf(text, sizeof text, "   %2d: S%dL%d", l, i, l);
      lines.push_back(text);
    }
    lines.push_back("");
    lines.push_back("");
  }
  return lines;
}

std::string file_content(bool screens, const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) {
    if (!screens) {
      content += line + "\n";
    } else if (line.size() > 7 && line[5] == ':') {
      content += padded(line.substr(7), 64);
    }
  }
  return content;
}

// The half holds its lines, an empty row and the stamp on the print length
// row (with -x its lines alone), the divider runs from row 0 to the print
// length, and no page runs past the paper's bottom edge.
bool lays_out(const PageModel& model, const Mode& mode, int print_length, const std::vector<std::string>& lines) {
  int per_half = mode.no_stamp ? print_length + 1 : print_length - 1;
  if (model.sheets.size() < 2 || per_half < 0) return false;
  for (const Sheet& sheet : model.sheets) {
    if (sheet.end != PageEnd::form_feed || !sheet.lost.empty()) return false;
  }
  const Sheet& first = model.sheets[0];
  std::vector<double> divider;
  for (int mark = 0; mark <= 2 * print_length; ++mark) divider.push_back(mark / 2.0);
  if (divider_rows(first) != divider) return false;
  for (int half = 0; half < 2; ++half) {
    std::vector<std::string> rows = half_text(first, half);
    std::size_t expected_rows = static_cast<std::size_t>(mode.no_stamp ? per_half : print_length + 1);
    // Without the stamp the last rows of a half may be empty lines.
    if (mode.no_stamp ? rows.size() > expected_rows : rows.size() != expected_rows) return false;
    rows.resize(expected_rows);
    for (int row = 0; row < per_half; ++row) {
      if (rows[row] != lines[static_cast<std::size_t>(half * per_half + row)]) return false;
    }
    if (!mode.no_stamp && (rows[per_half] != "" || rows[print_length].rfind("File: ", 0) != 0)) return false;
  }
  return true;
}

bool kesto_takes(const Mode& mode, int print_length) {
  FakeSystem system;
  system.add_file("f.txt", "x\n");
  std::vector<std::string> words = {"-p" + std::to_string(print_length), "-ojob.pcl", "f.txt"};
  if (mode.screens) words.push_back("-s");
  if (mode.no_stamp) words.push_back("-x");
  if (mode.a4) words.push_back("-a");
  return testing::run_kesto(system, words).status == 0;
}

TEST(Names, PrintLengthsThatLayOutAreTheOnesKestoTakes) {
  const Mode modes[] = {
      {"text on letter", false, false, false, {2, 71}}, {"-x on letter", false, true, false, {0, 71}},
      {"-s on letter", true, false, false, {2, 66}},    {"-s -x on letter", true, true, false, {0, 66}},
      {"text on A4", false, false, true, {2, 67}},      {"-x on A4", false, true, true, {0, 67}},
      {"-s on A4", true, false, true, {2, 64}},         {"-s -x on A4", true, true, true, {0, 64}},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.what);
    Settings s;
    s.screen_mode = mode.screens;
    s.no_stamp = mode.no_stamp;
    s.a4_paper = mode.a4;
    std::vector<int> found;
    for (int p = -4; p <= 80; ++p) {
      s.print_length = static_cast<int16_t>(p);
      // Three halves' worth, so that the first sheet is full and a second follows.
      std::vector<std::string> lines = layout_lines(mode.screens, 3 * (std::abs(p) + 2));
      testing::ReferenceFile file{"f.txt", "f.txt", file_content(mode.screens, lines)};
      std::string job = testing::reference_layout(s, {file}, [] { return testing::reference_stamp(1709802300); });
      if (lays_out(model_of(job), mode, p, lines)) found.push_back(p);
      EXPECT_EQ(kesto_takes(mode, p), p >= mode.expected.least && p <= mode.expected.most) << "-p" << p;
      EXPECT_EQ(testing::reference_refuses(s), p < mode.expected.least || p > mode.expected.most) << "-p" << p;
    }
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), mode.expected.least);
    EXPECT_EQ(found.back(), mode.expected.most);
    EXPECT_EQ(found.size(), static_cast<std::size_t>(mode.expected.most - mode.expected.least + 1));
    PrintLengthRange range = print_length_range(s);
    EXPECT_EQ(range.least, mode.expected.least);
    EXPECT_EQ(range.most, mode.expected.most);
  }
}

}  // namespace
}  // namespace kesto::pcl
