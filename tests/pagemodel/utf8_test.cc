// SPDX-License-Identifier: MIT
// UTF-8 text (-u) as the printer prints it: each character drawn from the
// symbol set that has it, '?' for the others, one column each however many
// bytes it took, and names in stamps and tabs the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pagemodel/kesto_sheet.h"
#include "pagemodel/on_paper.h"

namespace kesto::pcl {
namespace {

std::string sample() {
  std::ifstream file(KESTO_UTF8_SAMPLE, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The job's one sheet.
Sheet only_sheet(const PageModel& model) {
  EXPECT_EQ(model.sheets.size(), 1u);
  return model.sheets.empty() ? Sheet{} : model.sheets.front();
}

std::u32string repeated(char32_t c, std::size_t n) { return std::u32string(n, c); }

std::string utf8_of(const std::u32string& text) {
  std::string bytes;
  for (char32_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | c >> 6);
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | c >> 12);
      bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

// The sample holds the characters of real source text and the faults of
// real files: the byte-order mark at its start is dropped, the invalid byte
// and the characters of neither set print as '?', the overlong form, the
// surrogate and the cut sequence as single Windows Latin 1 bytes.
TEST(Utf8, TheSampleShowsEveryCharacterInItsColumn) {
  Sheet sheet = only_sheet(on_paper({"-u"}, {{"sample.txt", sample()}}));
  const std::u32string expected[] = {
      U"/* café – “naïve” façade, 50 €, Grüße */",
      U"±µ° — ‘x’ … Œuvre Šž ™ ½",
      U"┌──┬──┐ ╔═╗ ░▒▓█",
      U"│?│é    │ αΣπ ≤≥ √∞",
      U"bad: ? overlong: À¯ surrogate: í\u00A0€ cut: â‚ Latin-1: café",
      U"└──┴──┘",
      repeated(U'é', 81),  // the wrap comes after 81 characters of two bytes
      repeated(U'é', 9),
      repeated(U'─', 81),  // and of three
      repeated(U'─', 4),
      U"€€€     x",
  };
  for (std::size_t row = 0; row < std::size(expected); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(utf8_of(row_characters(sheet, static_cast<int>(row), half_columns[0])), utf8_of(expected[row]));
  }
  EXPECT_EQ(row_characters(sheet, static_cast<int>(std::size(expected)), half_columns[0]), U"");
  EXPECT_TRUE(sheet.lost.empty());
  // Windows Latin 1 wherever it has the character: é is its byte, not PC-8's.
  for (const Glyph& glyph : sheet.glyphs) {
    if (glyph.character == U'é') {
      EXPECT_EQ(glyph.byte, 0xE9);
    }
    if (glyph.character == U'─') {
      EXPECT_EQ(glyph.byte, 0xC4);
    }
  }
}

// Without -u the same file prints byte by byte in the printer's PC-8, as
// it always has: every byte a column, so the accents come out as pairs.
TEST(Utf8, WithoutTheOptionEachByteIsAColumn) {
  Sheet sheet = only_sheet(on_paper({}, {{"sample.txt", sample()}}));
  EXPECT_EQ(utf8_of(row_characters(sheet, 1, half_columns[0]).substr(0, 2)), utf8_of(U"┬▒"));
  // 90 é of two bytes each: 81, 81 and 18 columns.
  EXPECT_EQ(row_characters(sheet, 6, half_columns[0]).size(), 81u);
  EXPECT_EQ(row_characters(sheet, 7, half_columns[0]).size(), 81u);
  EXPECT_EQ(row_characters(sheet, 8, half_columns[0]).size(), 18u);
}

TEST(Utf8, NamesInTheStampAndOnTheTabAreCharacters) {
  // 60 characters: the stamp keeps the first 3 and the last 41, and a blank.
  std::string long_name = "Ωmega-" + utf8_of(repeated(U'ü', 50)) + ".txt";
  Sheet sheet = only_sheet(on_paper({"-u"}, {{long_name, "x\n"}}));
  std::u32string stamp = row_characters(sheet, 62, half_columns[0]);
  EXPECT_EQ(utf8_of(stamp.substr(0, 6 + 48)), utf8_of(U"File: Ωme..." + repeated(U'ü', 37) + U".txt "));
  EXPECT_EQ(utf8_of(stamp.substr(6 + 48)), utf8_of(U" 3/07/2024  9:05 Page  1"));

  Sheet tabbed = only_sheet(on_paper({"-u", "-m1", "-nGrüße ─ │"}, {{"a.txt", "x\n"}}));
  ASSERT_EQ(index_tabs(tabbed).size(), 1u);
  EXPECT_EQ(utf8_of(index_tabs(tabbed)[0].label_characters), utf8_of(U"Grüße ─ │"));
  // The stamp after the tab's label is in Windows Latin 1 again.
  EXPECT_EQ(utf8_of(row_characters(tabbed, 62, half_columns[0]).substr(0, 11)), "File: a.txt");
}

}  // namespace
}  // namespace kesto::pcl
