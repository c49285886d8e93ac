// SPDX-License-Identifier: MIT
// The glyphs module as it draws with the installed fonts: sizes, baseline,
// room, and that the sample of every script a listing may hold finds its
// glyphs. Skipped where the module is not built (no FreeType or fontconfig
// at build time) or the fonts are missing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/nfc.h"
#include "base/printer_characters.h"
#include "fake_glyphs_module.h"
#include "fake_system.h"
#include "printers/module_glyphs.h"
#include "base/soft_fonts.h"

namespace kesto::testing {
namespace {

#ifdef KESTO_GLYPHS_MODULE
std::map<std::string, const void*> built_module() { return built_glyphs_module(KESTO_GLYPHS_MODULE); }
#endif

class GlyphsModule : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef KESTO_GLYPHS_MODULE
    GTEST_SKIP() << "the glyphs module is not built (FreeType or fontconfig missing)";
#else
    system.modules["glyphs"] = built_module();
    if (system.modules["glyphs"].empty()) GTEST_SKIP() << "cannot load " << KESTO_GLYPHS_MODULE;
#endif
  }
  void need(const char* family, const char* package) {
    if (!glyphs.has_family(family)) GTEST_SKIP() << family << " is not installed (" << package << ")";
  }
  int ink(const GlyphBitmap& g) {
    int dots = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) dots += g.dot(x, y);
    return dots;
  }

  FakeSystem system;
  ModuleGlyphs glyphs{system};
};

// Within its columns and the 35-dot line around the baseline.
void expect_in_cell(const GlyphBitmap& g, int columns) {
  EXPECT_GE(g.left, 0);
  EXPECT_LE(g.left + g.width, soft_glyph_width(columns));
  EXPECT_LE(g.top, soft_cell_ascent + 1);
  EXPECT_LE(g.height - g.top, soft_cell_descent + 1);
}

TEST_F(GlyphsModule, ALetterStandsOnTheBaselineInItsColumn) {
  need("DejaVu Sans Mono", "fonts-dejavu-core");
  std::optional<GlyphBitmap> l = glyphs.draw(U'Ł', 1, false);
  ASSERT_TRUE(l);
  expect_in_cell(*l, 1);
  EXPECT_EQ(l->height - l->top, 0) << "its bottom row is the one above the baseline";
  EXPECT_GE(l->top, 18) << "a capital about as tall as the printer's own";
  EXPECT_GT(ink(*l), 40);
  std::optional<GlyphBitmap> y = glyphs.draw(U'ý', 1, false);
  ASSERT_TRUE(y);
  EXPECT_GT(y->height - y->top, 3) << "a descender goes below the baseline";
}

TEST_F(GlyphsModule, AWideCharacterFillsTwoColumns) {
  need("Noto Sans CJK JP", "fonts-noto-cjk");
  std::optional<GlyphBitmap> g = glyphs.draw(U'中', 2, false);
  ASSERT_TRUE(g);
  expect_in_cell(*g, 2);
  EXPECT_GT(g->width, soft_glyph_width(1));
  EXPECT_GT(ink(*g), 100);
}

// A CJK font's characters are drawn at one size, its em box within the
// line: a thin character that would fit at a larger size is not drawn
// larger than the full ones.
TEST_F(GlyphsModule, IdeographsShareOneSize) {
  need("Noto Sans CJK JP", "fonts-noto-cjk");
  std::optional<GlyphBitmap> one = glyphs.draw(U'一', 2, false);
  std::optional<GlyphBitmap> country = glyphs.draw(U'国', 2, false);
  ASSERT_TRUE(one && country);
  EXPECT_LE(one->width, country->width + 4);
  EXPECT_GE(one->width, country->width);
}

TEST_F(GlyphsModule, AMarkIsCentredAboveTheLetters) {
  need("DejaVu Sans Mono", "fonts-dejavu-core");
  std::optional<GlyphBitmap> acute = glyphs.draw(0x0301, 1, true);
  ASSERT_TRUE(acute);
  expect_in_cell(*acute, 1);
  EXPECT_NEAR(acute->left + acute->width / 2.0, soft_column_dots / 2, 1.5);
  EXPECT_GT(acute->top - acute->height, 10) << "above the x-height";
}

// Box drawing spans the cell, so that it joins the lines above and below
// and its neighbours.
TEST_F(GlyphsModule, LineDrawingFillsTheCell) {
  need("DejaVu Sans Mono", "fonts-dejavu-core");
  std::optional<GlyphBitmap> vertical = glyphs.draw(U'┃', 1, false);
  std::optional<GlyphBitmap> horizontal = glyphs.draw(U'━', 1, false);
  ASSERT_TRUE(vertical && horizontal);
  EXPECT_GE(vertical->top, soft_cell_ascent);
  EXPECT_GE(vertical->height - vertical->top, soft_cell_descent);
  EXPECT_EQ(horizontal->left, 0);
  EXPECT_GE(horizontal->width, soft_glyph_width(1));
}

// The last font is tried too: Thai is in GNU Unifont, and on a Debian
// system with the packages here, in no other.
TEST_F(GlyphsModule, UnifontDrawsWhatOthersLack) {
  need("Unifont", "fonts-unifont");
  std::optional<GlyphBitmap> ko_kai = glyphs.draw(0x0E01, 1, false);
  ASSERT_TRUE(ko_kai);
  expect_in_cell(*ko_kai, 1);
  EXPECT_GT(ink(*ko_kai), 20);
}

TEST_F(GlyphsModule, ACharacterNoFontHasIsNotDrawn) {
  EXPECT_FALSE(glyphs.draw(0x10FFFF, 1, false));
  EXPECT_EQ(glyphs.unavailable(), std::nullopt);
}

// Every character of the sample that the printer lacks gets a glyph, once
// the text is in NFC: none prints as '?'.
TEST_F(GlyphsModule, EveryCharacterOfTheSampleHasAGlyph) {
  need("DejaVu Sans Mono", "fonts-dejavu-core");
  need("Noto Sans CJK JP", "fonts-noto-cjk");
  std::ifstream in(std::string(KESTO_SOURCE_DIR) + "/tests/fixtures/glyphs_sample.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  ASSERT_FALSE(bytes.empty());
  SoftFonts fonts(glyphs);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  long soft = 0;
  while (p < end) {
    NfcSegment segment;
    p += read_nfc_segment(p, end, false, segment);
    for (char32_t c : segment.view()) {
      if (c < 0x80 || has_printer_character(c)) continue;
      SoftCharacter placed = fonts.place(c);
      EXPECT_NE(placed.kind, SoftCharacter::Kind::question) << "U+" << std::hex << uint32_t(c);
      soft += placed.kind == SoftCharacter::Kind::glyph;
    }
  }
  EXPECT_GT(soft, 50);
  EXPECT_EQ(fonts.missing_message(), std::nullopt);
}

}  // namespace
}  // namespace kesto::testing
