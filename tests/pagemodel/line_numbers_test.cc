// SPDX-License-Identifier: MIT
// Line numbers (-l) on paper: each line's number in a field of five columns
// and a blank, a '+' where a wrapped line goes on, the text in the 75
// columns after it, on every half and sheet and with the other options.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pagemodel/kesto_sheet.h"
#include "pagemodel/on_paper.h"

namespace kesto::pcl {
namespace {

// The field of a line's number, as the printer shows it: trailing blanks
// are not seen.
std::string numbered(long long line, const std::string& text) {
  char field[32];
  std::snprintf(field, sizeof field, "%5lld ", line);
  std::string row = field + text;
  return row.erase(row.find_last_not_of(' ') + 1);
}
std::string continued(const std::string& text) { return "    + " + text; }

std::string lines_of(int n, const std::string& text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text + "\n";
  return s;
}

struct Row {
  int sheet;  // from 1
  int half;
  int row;
  std::string text;
};

void expect_rows(const PageModel& model, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE("sheet " + std::to_string(r.sheet) + ", half " + std::to_string(r.half) + ", row " +
                 std::to_string(r.row));
    ASSERT_LE(static_cast<std::size_t>(r.sheet), model.sheets.size());
    EXPECT_EQ(row_text(model.sheets[r.sheet - 1], r.row, r.half), r.text);
  }
}

// Where the line of a file whose lines each take a row lands, counting rows
// of the halves.
Row place_of(long long line, int rows_per_half) {
  long long half = (line - 1) / rows_per_half;
  return {static_cast<int>(half / 2 + 1), static_cast<int>(half % 2), static_cast<int>((line - 1) % rows_per_half),
          ""};
}

TEST(LineNumbers, EveryLineHasItsNumberOnBothHalvesAndAcrossSheets) {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + "\n";
  PageModel model = on_paper({"-l"}, {{"f.txt", text}});
  ASSERT_EQ(model.sheets.size(), 3u);
  for (int line = 1; line <= 300; ++line) {
    Row place = place_of(line, 61);
    place.text = numbered(line, "line " + std::to_string(line));
    expect_rows(model, {place});
  }
  // The field starts at the half's left margin, the text six columns on.
  EXPECT_EQ(find_text(model, "1 line 1")->column, 5 + 4);
  EXPECT_EQ(find_text(model, "line 62")->column, 92 + 6);
  // The stamp stays where it was.
  EXPECT_EQ(row_text(model.sheets[0], 62, 0).substr(0, 11), "File: f.txt");
}

TEST(LineNumbers, TheTextKeepsSeventyFiveColumnsAfterTheField) {
  std::string a75(75, 'a'), b75(75, 'b'), x74(74, 'x');
  struct {
    const char* what;
    std::string content;
    std::vector<Row> rows;
  } cases[] = {
      {"75 characters fill the row; the 76th goes on after a +", a75 + "\n" + b75 + "bb\nc",
       {{1, 0, 0, numbered(1, a75)}, {1, 0, 1, numbered(2, b75)}, {1, 0, 2, continued("bb")}, {1, 0, 3, numbered(3, "c")}}},
      {"a line of 200 characters takes three rows", std::string(200, 'w') + "\nend\n",
       {{1, 0, 0, numbered(1, std::string(75, 'w'))},
        {1, 0, 1, continued(std::string(75, 'w'))},
        {1, 0, 2, continued(std::string(50, 'w'))},
        {1, 0, 3, numbered(2, "end")}}},
      {"tab stops count from the text's first column", "\tx\n1234567\ty\n12345678\tz\n",
       {{1, 0, 0, numbered(1, "        x")}, {1, 0, 1, numbered(2, "1234567 y")}, {1, 0, 2, numbered(3, "12345678        z")}}},
      {"a tab past the last column: the next character goes on a new row", x74 + "\ty\n",
       {{1, 0, 0, numbered(1, x74)}, {1, 0, 1, continued("y")}, {1, 0, 2, ""}}},
      {"empty lines have their numbers", "a\n\n\nb",
       {{1, 0, 0, numbered(1, "a")}, {1, 0, 1, numbered(2, "")}, {1, 0, 2, numbered(3, "")}, {1, 0, 3, numbered(4, "b")}}},
      {"a file that ends without a line end", "x\ny", {{1, 0, 0, numbered(1, "x")}, {1, 0, 1, numbered(2, "y")}, {1, 0, 2, ""}}},
      {"a form feed before a line moves its number to the next half; one within a line goes on with a +",
       "a\n\fb\nc\fd\n\f",
       {{1, 0, 0, numbered(1, "a")}, {1, 0, 1, ""}, {1, 1, 0, numbered(2, "b")}, {1, 1, 1, numbered(3, "c")},
        {2, 0, 0, continued("d")}, {2, 0, 1, ""}}},
      {"a form feed after a full row: the rest goes on in the next half", a75 + "\f" + b75 + "\n",
       {{1, 0, 0, numbered(1, a75)}, {1, 1, 0, continued(b75)}, {1, 1, 1, ""}}},
      {"a lone CR overprints the text, never the field", "abc\r___\n12345\r\r\nnext",
       {{1, 0, 0, numbered(1, "___")}, {1, 0, 1, numbered(2, "12345")}, {1, 0, 2, numbered(3, "next")}}},
      {"after a lone CR the count starts at the text's first column", "abc\r" + std::string(76, 'z'),
       {{1, 0, 0, numbered(1, std::string(75, 'z'))}, {1, 0, 1, continued("z")}}},
      {"a backspace never moves into the field", "\b_x\na\b_\n",
       {{1, 0, 0, numbered(1, "_x")}, {1, 0, 1, numbered(2, "_")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = on_paper({"-l"}, {{"f.txt", c.content}});
    expect_rows(model, c.rows);
  }
}

TEST(LineNumbers, OverprintingNeverReachesTheField) {
  // Whatever overprints a line, the field's columns hold its number alone.
  PageModel model = on_paper({"-l"}, {{"f.txt", "abc\rxyz\r___\b\b\b...\n\b\b\bx\b\b\b\b_\n\rcr\r\b\n"}});
  ASSERT_EQ(model.sheets.size(), 1u);
  std::string fields[3];
  for (const Glyph& glyph : model.sheets[0].glyphs)
    if (glyph.row < 3 && glyph.column < 5 + 6) fields[static_cast<int>(glyph.row)] += static_cast<char>(glyph.byte);
  EXPECT_EQ(fields[0], "1");
  EXPECT_EQ(fields[1], "2");
  EXPECT_EQ(fields[2], "3");
}

TEST(LineNumbers, NumbersPastFiveDigitsWidenTheFieldForTheirLine) {
  std::string text = lines_of(99998, "") + "nine\n" + std::string(80, 'w') + "\none\n" + std::string(150, 'v');
  PageModel model = on_paper({"-l"}, {{"f.txt", text}});
  std::optional<Place> nine = find_text(model, "99999 nine");
  ASSERT_TRUE(nine);
  EXPECT_EQ(nine->column, half_columns[nine->half].first);
  // 100,000 takes six columns: its text keeps 74 of them, the rest of the
  // line has a field as wide, and the next line too.
  std::optional<Place> wide = find_text(model, "100000 " + std::string(74, 'w'));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->column, half_columns[wide->half].first);
  EXPECT_EQ(row_text(model.sheets[wide->sheet - 1], wide->row, wide->half), "100000 " + std::string(74, 'w'));
  EXPECT_EQ(row_text(model.sheets[wide->sheet - 1], wide->row + 1, wide->half), "     + wwwwww");
  EXPECT_EQ(row_text(model.sheets[wide->sheet - 1], wide->row + 2, wide->half), "100001 one");
  EXPECT_EQ(row_text(model.sheets[wide->sheet - 1], wide->row + 3, wide->half), "100002 " + std::string(74, 'v'));
  EXPECT_EQ(row_text(model.sheets[wide->sheet - 1], wide->row + 4, wide->half), "     + " + std::string(74, 'v'));
}

TEST(LineNumbers, WithTheOtherOptions) {
  struct {
    const char* what;
    std::vector<std::string> options;
    int rows_per_half;
  } cases[] = {
      {"-x: 63 rows a half", {"-l", "-x"}, 63},
      {"-v: one stamp a sheet", {"-l", "-v"}, 61},
      {"-i: IBM mode, 66 rows a half", {"-l", "-i"}, 66},
      {"-m: index tabs", {"-l", "-m2"}, 61},
      {"-p20: shorter halves", {"-l", "-p20"}, 19},
      {"-c -d: combined duplex files", {"-l", "-c", "-d"}, 61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each file counts from 1; the second starts on a sheet of its own.
    PageModel model = on_paper(c.options, {{"a.txt", lines_of(200, "alpha")}, {"b.txt", lines_of(10, "beta")}});
    for (long long line : {1, c.rows_per_half, c.rows_per_half + 1, 2 * c.rows_per_half + 1, 200}) {
      Row place = place_of(line, c.rows_per_half);
      place.text = numbered(line, "alpha");
      expect_rows(model, {place});
    }
    std::optional<Place> beta = find_text(model, numbered(1, "beta"));
    ASSERT_TRUE(beta);
    EXPECT_EQ(beta->column, half_columns[0].first);
    EXPECT_EQ(beta->row, 0);
    EXPECT_EQ(find_all(model, "beta").size(), 10u);
  }
}

TEST(LineNumbers, WithUtf8TheColumnsCountCharacters) {
  std::string e_acute = "\xC3\xA9", box = "\xE2\x94\x80";
  std::string text;
  for (int i = 0; i < 76; ++i) text += e_acute;
  text += "\n\xC3\xA9\xC3\xA9\tx\n";
  for (int i = 0; i < 80; ++i) text += box;
  PageModel model = on_paper({"-l", "-u"}, {{"f.txt", text}});
  ASSERT_EQ(model.sheets.size(), 1u);
  const Sheet& sheet = model.sheets[0];
  EXPECT_EQ(row_characters(sheet, 0, half_columns[0]), U"    1 " + std::u32string(75, U'é'));
  EXPECT_EQ(row_characters(sheet, 1, half_columns[0]), U"    + é");
  EXPECT_EQ(row_characters(sheet, 2, half_columns[0]), U"    2 éé      x");
  // Box drawing in PC-8: the wrap ends its run, and the next row's field
  // and characters come out right.
  EXPECT_EQ(row_characters(sheet, 3, half_columns[0]), U"    3 " + std::u32string(75, U'─'));
  EXPECT_EQ(row_characters(sheet, 4, half_columns[0]), U"    + " + std::u32string(5, U'─'));
}

}  // namespace
}  // namespace kesto::pcl
