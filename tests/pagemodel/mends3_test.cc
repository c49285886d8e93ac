// SPDX-License-Identifier: MIT
// On paper: page and sheet numbers count on past 32767 and never lose a
// digit at a margin, empty files take no paper, index tabs cover neither
// the stamp nor the text on letter or A4 paper, a blank always separates
// the stamp's name from what follows it, and paths with index tabs use the
// whole name field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/output_stream.h"
#include "base/pcl.h"
#include "pagemodel/kesto_sheet.h"
#include "pagemodel/on_paper.h"
#include "sheet/layout.h"

namespace kesto::pcl {
namespace {

// The fake system's clock: 7 March 2024, 9:05 UTC.
const std::string stamp_when = " 3/07/2024  9:05";

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string half_stamp(const std::string& field, const std::string& page) {
  return "File: " + field + stamp_when + " Page " + page;
}

std::string sheet_stamp(const std::string& field, const std::string& sheet) {
  return "File: " + field + "Page: " + padded(sheet, 3) + " " + stamp_when;
}

// "abc...", then the name's last characters: width in all.
std::string shortened(const std::string& name, std::size_t width) {
  return name.substr(0, 3) + "..." + name.substr(name.size() - (width - 6));
}

std::string letters(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

TEST(Numbers, PageAndSheetNumbersCountOnPast32767) {
  // 32,770 form feeds close as many halves: 16,385 sheets of -p2, whose
  // stamps stand on row 2.
  std::vector<File> files = {{"f.txt", std::string(32770, '\f')}};
  struct {
    const char* what;
    std::vector<std::string> options;
    HalfColumns columns;
    std::string on_sheet_16384, on_sheet_16385;  // the right half's stamp, or the sheet's
    std::string left_on_sheet_16385;
  } cases[] = {
      {"page numbers", {"-p2"}, half_columns[1], half_stamp(padded("f.txt", 48), "32768"),
       half_stamp(padded("f.txt", 48), "32770"), half_stamp(padded("f.txt", 48), "32769")},
      {"sheet numbers without the divider", {"-p2", "-v"}, full_width, sheet_stamp(padded("f.txt", 133), "16384"),
       sheet_stamp(padded("f.txt", 133), "16385"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = on_paper(c.options, files);  // and no glyph lost at a margin
    ASSERT_EQ(model.sheets.size(), 16385u);
    EXPECT_EQ(row_text(model.sheets[16383], 2, c.columns), c.on_sheet_16384);
    EXPECT_EQ(row_text(model.sheets[16384], 2, c.columns), c.on_sheet_16385);
    if (!c.left_on_sheet_16385.empty()) {
      EXPECT_EQ(row_text(model.sheets[16384], 2, half_columns[0]), c.left_on_sheet_16385);
    }
  }
}

// One sheet made by the sheet layer itself, its left half numbered first:
// numbers that a test's job would take millions of halves to reach.
PageModel sheet_numbered_from(int64_t first, bool no_divider, const std::string& name) {
  testing::FakeSystem system;
  StampClock clock(system);
  clock.fix_time(1709802300);
  Settings settings;
  settings.no_divider = no_divider;
  std::string job;
  testing::MemorySink sink(job);
  OutputStream out;
  open_stream(out, sink);
  put_job_header(out, PageSetup{});
  Layout layout(settings, out, clock);
  start_file(layout, {"dir/" + name, name});
  layout.sheet.page_no = first;
  put(out, "left");
  next_half(layout);
  open_half(layout);
  put(out, "right");
  end_file(layout, FileKind::text);
  put_job_end(out);
  flush(out);
  return model_of(job);  // and no glyph lost at a margin
}

TEST(Numbers, ANumberTooWideForItsPlaceNarrowsTheNameField) {
  std::string long_name = letters(60);
  struct {
    const char* what;
    int64_t first_page;
    bool no_divider;
    std::string name;
    HalfColumns columns;
    std::string stamp;  // the right half's, or the sheet's
  } cases[] = {
      {"five digits fit", 99997, false, "f.txt", half_columns[1], half_stamp(padded("f.txt", 48), "99998")},
      {"a sixth takes a column of the field", 99999, false, "f.txt", half_columns[1],
       half_stamp(padded("f.txt", 47), "100000")},
      {"... of a long name too, which keeps its blank", 99999, false, long_name, half_columns[1],
       half_stamp(shortened(long_name, 46) + " ", "100000")},
      {"eleven digits", 9999999999, false, long_name, half_columns[1],
       half_stamp(shortened(long_name, 41) + " ", "10000000000")},
      {"six digits of a sheet fit", 1999997, true, "f.txt", full_width, sheet_stamp(padded("f.txt", 133), "999999")},
      {"a seventh takes a column of the field", 1999999, true, "f.txt", full_width,
       sheet_stamp(padded("f.txt", 132), "1000000")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = sheet_numbered_from(c.first_page, c.no_divider, c.name);
    ASSERT_EQ(model.sheets.size(), 1u);
    EXPECT_EQ(row_text(model.sheets[0], 62, c.columns), c.stamp);
    EXPECT_EQ(row_text(model.sheets[0], 0, 1), "right");
  }
}

TEST(EmptyFiles, PrintNothingAndTakeNoTabPlaceNorLeaf) {
  struct {
    const char* what;
    std::vector<std::string> options;
    std::vector<double> tab_places;  // sheet by sheet
    std::vector<int> leaves;
  } cases[] = {
      {"text files, in duplex", {"-m1", "-d"}, {90, 590}, {1, 2}},
      {"screen files", {"-s", "-m1"}, {90, 590}, {1, 2}},
      {"combined, the next file goes on the back", {"-d", "-c", "-m3"}, {1090, 1590}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two lines a text file, two halves a screen file.
    std::string content = c.options[0] == "-s" ? std::string(64 * 50, 's') : "one\ntwo\fthree\n";
    PrintedJob printed = print_job(c.options, {{"e1", ""}, {"a.txt", content}, {"e2", ""}, {"b.txt", content}});
    ASSERT_EQ(printed.model.sheets.size(), c.tab_places.size());
    for (std::size_t i = 0; i < c.tab_places.size(); ++i) {
      const Sheet& sheet = printed.model.sheets[i];
      ASSERT_EQ(index_tabs(sheet).size(), 1u);
      EXPECT_EQ(index_tabs(sheet)[0].x_dots, c.tab_places[i]) << "sheet " << i + 1;
      EXPECT_EQ(sheet.leaf, c.leaves[i]) << "sheet " << i + 1;
    }
    std::string leaves = c.leaves.back() == 1 ? "1 leaf" : "2 leaves";
    EXPECT_EQ(printed.run.out, std::string(testing::banner) +
                                   "File e1 is empty; nothing printed.\n"
                                   "Now printing file: a.txt\n"
                                   "File e2 is empty; nothing printed.\n"
                                   "Now printing file: b.txt\n"
                                   "Done: 2 sheets on " + leaves + " of paper.\n");
    EXPECT_EQ(printed.run.err, "");
  }
}

// What a glyph covers: its cell, from 3/4 of a line above its baseline to
// 1/4 below it.
bool overlaps(const Glyph& glyph, const Rectangle& box) {
  constexpr double line = 35;
  double top = glyph.y_dots - 0.75 * line, bottom = glyph.y_dots + 0.25 * line;
  return glyph.x_dots < box.x_dots + box.width_dots && box.x_dots < glyph.x_dots + glyph.width_dots &&
         top < box.y_dots + box.height_dots && box.y_dots < bottom;
}

TEST(IndexTabs, NeverCoverTheStampOrTheTextOnEitherPaper) {
  // Full halves of full lines, under a path that fills the stamp's field.
  std::string content;
  for (int i = 0; i < 130; ++i) content += std::string(81, 'W') + "\n";
  const std::string path = "d/" + std::string(45, 'n');
  const char* places[] = {"-m", "-m1", "-m2", "-m3", "-m4", "-m5", "-m6"};
  struct {
    std::vector<std::string> words;
    bool stamped;
  } layouts[] = {{{}, true}, {{"-v"}, true}, {{"-x"}, false}, {{"-v", "-x"}, false}};
  for (bool a4 : {false, true}) {
    for (const char* place : places) {
      for (const auto& layout : layouts) {
        std::vector<std::string> words = layout.words;
        words.push_back(place);
        if (a4) words.push_back("-a");
        std::string what;
        for (const std::string& w : words) what += w + " ";
        SCOPED_TRACE(what);
        PageModel model = on_paper(words, {{path, content}});
        ASSERT_EQ(model.sheets.size(), 2u);
        for (const Sheet& sheet : model.sheets) {
          EXPECT_EQ(sheet.paper, a4 ? Paper::a4 : Paper::letter);
          ASSERT_EQ(sheet.rectangles.size(), 1u);
          const Rectangle& tab = sheet.rectangles[0];
          EXPECT_EQ(sheet.length_dots - (tab.y_dots + tab.height_dots), 50);  // on paper, as on letter
          EXPECT_EQ(row_text(sheet, 62, full_width).rfind("File: " + path, 0) == 0, layout.stamped);
          std::size_t covered = 0;
          for (const Glyph& glyph : sheet.glyphs) covered += overlaps(glyph, tab);
          EXPECT_EQ(covered, 0u) << "sheet " << sheet.number;
        }
      }
    }
  }
}

TEST(Names, ABlankAlwaysSeparatesTheNameFromWhatFollowsIt) {
  // 14 November 2023, 22:13 UTC: a month of two digits brings no blank of
  // its own.
  const std::string november = "11/14/2023 22:13";
  std::string name48 = std::string(44, 'n') + ".txt";
  std::string name133 = std::string(129, 'n') + ".txt";
  struct {
    const char* what;
    std::vector<std::string> options;
    std::string name;
    HalfColumns columns;
    std::string stamp;
  } cases[] = {
      {"47 characters and the blank", {}, name48.substr(1), half_columns[0],
       "File: " + name48.substr(1) + " " + november + " Page  1"},
      {"48 characters are shortened to 47", {}, name48, half_columns[0],
       "File: " + shortened(name48, 47) + " " + november + " Page  1"},
      {"without the divider, 133 are shortened to 132", {"-v"}, name133, full_width,
       "File: " + shortened(name133, 132) + " Page: 1   " + november},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeSystem system;
    system.clock = [] { return int64_t{1700000000}; };
    system.add_file(c.name, "left\fright");
    std::vector<std::string> words = c.options;
    words.insert(words.end(), {"-ojob.pcl", c.name});
    testing::RunResult run = testing::run_kesto(system, words);
    ASSERT_EQ(run.status, 0) << run.err;
    PageModel model = model_of(run.pcl);
    ASSERT_EQ(model.sheets.size(), 1u);
    EXPECT_EQ(row_text(model.sheets[0], 62, c.columns), c.stamp);
  }
}

TEST(Names, WithIndexTabsAPathFillsTheSameFieldAsAName) {
  std::string path48 = "./d/" + std::string(42, 'p') + ".c";
  std::string path47 = path48.substr(1);
  struct {
    const char* what;
    std::string path;
    std::string field;
  } cases[] = {
      {"a short path whole", "./d/x.c", padded("./d/x.c", 48)},
      {"47 characters whole", path47, path47 + " "},
      {"48 keep their start, dots and their last 41", path48, "./d..." + std::string(39, 'p') + ".c "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = on_paper({"-m"}, {{c.path, "x\n"}});
    ASSERT_EQ(model.sheets.size(), 1u);
    EXPECT_EQ(row_text(model.sheets[0], 62, half_columns[0]), half_stamp(c.field, " 1"));
  }
}

}  // namespace
}  // namespace kesto::pcl
