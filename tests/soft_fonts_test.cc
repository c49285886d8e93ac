// SPDX-License-Identifier: MIT
// The job's soft fonts: where characters beyond the resident sets print,
// which downloads they need and when, and the line about the characters
// that found no glyph; with glyphs from a source of the test's own, and
// ModuleGlyphs over the fake System's modules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fake_system.h"
#include "printers/module_glyphs.h"
#include "base/soft_fonts.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

// Draws every character but the missing ones as a 4-dot square, or as the
// glyph a test sets.
class TestGlyphs final : public GlyphSource {
 public:
  std::set<char32_t> missing;
  std::set<std::string> families;
  std::optional<std::string> reason;
  std::optional<GlyphBitmap> next;
  struct Call {
    char32_t character;
    int columns;
    bool mark;
  };
  std::vector<Call> calls;

  std::optional<GlyphBitmap> draw(char32_t c, int columns, bool mark) override {
    calls.push_back({c, columns, mark});
    if (reason || missing.count(c)) return std::nullopt;
    if (next) return *next;
    return GlyphBitmap{2, 10, 2, 2, {0xC0, 0xC0}};
  }
  std::optional<std::string> unavailable() override { return reason; }
  bool has_family(const std::string& family) override { return families.count(family) != 0; }
};

std::string header_download(int font_id) {
  const auto header = soft_font_header();
  return "\033*c" + std::to_string(font_id) + "D\033)s64W" + std::string(header.begin(), header.end());
}

TEST(SoftFonts, TheFirstGlyphMakesTheFontAndEveryGlyphIsDownloadedOnce) {
  TestGlyphs glyphs;
  SoftFonts fonts(glyphs);
  SoftCharacter first = fonts.place(U'Ł');
  EXPECT_EQ(first.kind, SoftCharacter::Kind::glyph);
  EXPECT_EQ(first.glyph.font_id, 1700);
  EXPECT_EQ(first.glyph.code, 33);
  EXPECT_EQ(first.columns(), 1);
  std::string square = prepared_bytes([](OutputStream& out) {
    put_soft_glyph(out, 33, GlyphBitmap{2, 10, 2, 2, {0xC0, 0xC0}});
  });
  EXPECT_TRUE(same_bytes(header_download(1700) + square, std::string(fonts.downloads())));
  fonts.clear_downloads();

  SoftCharacter again = fonts.place(U'Ł');
  EXPECT_EQ(again.glyph.code, 33);
  EXPECT_EQ(fonts.downloads(), "");
  EXPECT_EQ(glyphs.calls.size(), 1u);

  // The next glyph goes into the same font: no ID, no header.
  SoftCharacter second = fonts.place(U'ś');
  EXPECT_EQ(second.glyph.font_id, 1700);
  EXPECT_EQ(second.glyph.code, 34);
  EXPECT_EQ(std::string(fonts.downloads()).rfind("\033*c34E\033(s", 0), 0u);
}

TEST(SoftFonts, AFullFontIsFollowedByANewOne) {
  TestGlyphs glyphs;
  SoftFonts fonts(glyphs);
  std::vector<int> codes;
  for (int i = 0; i < soft_font_codes; ++i) {
    SoftCharacter placed = fonts.place(0x4E00 + i);
    ASSERT_EQ(placed.glyph.font_id, 1700);
    codes.push_back(placed.glyph.code);
  }
  // 33 to 127, then 160 to 255: never the space, a control code or C1.
  std::vector<int> expected;
  for (int c = 33; c <= 127; ++c) expected.push_back(c);
  for (int c = 160; c <= 255; ++c) expected.push_back(c);
  EXPECT_EQ(codes, expected);
  fonts.clear_downloads();
  SoftCharacter next = fonts.place(0x4E00 + soft_font_codes);
  EXPECT_EQ(next.glyph.font_id, 1701);
  EXPECT_EQ(next.glyph.code, 33);
  EXPECT_EQ(std::string(fonts.downloads()).rfind(header_download(1701) + "\033*c33E", 0), 0u);
  // The old font's characters keep their places.
  EXPECT_EQ(fonts.place(0x4E00).glyph.font_id, 1700);
}

TEST(SoftFonts, EveryKindOfCharacter) {
  struct {
    const char* what;
    char32_t character;
    SoftCharacter::Kind kind;
    int columns;
    bool drawn;
    long missing;
  } cases[] = {
      {"a letter", U'Ł', SoftCharacter::Kind::glyph, 1, true, 0},
      {"an ideograph takes two columns", U'中', SoftCharacter::Kind::glyph, 2, true, 0},
      {"a combining mark takes none", 0x0301, SoftCharacter::Kind::glyph, 0, true, 0},
      {"zero width joiner", 0x200D, SoftCharacter::Kind::nothing, 0, false, 0},
      {"a variation selector", 0xFE0F, SoftCharacter::Kind::nothing, 0, false, 0},
      {"an em space is a blank", 0x2003, SoftCharacter::Kind::blanks, 1, false, 0},
      {"the ideographic space is two", 0x3000, SoftCharacter::Kind::blanks, 2, false, 0},
      {"the replacement character stays '?' and is no missing glyph", 0xFFFD, SoftCharacter::Kind::question, 1,
       false, 0},
      {"a C1 control", 0x85, SoftCharacter::Kind::question, 1, false, 0},
      {"a character no font has", 0x0E01, SoftCharacter::Kind::question, 1, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestGlyphs glyphs;
    glyphs.missing = {0x0E01};
    SoftFonts fonts(glyphs);
    SoftCharacter placed = fonts.place(c.character);
    EXPECT_EQ(placed.kind, c.kind);
    EXPECT_EQ(placed.columns(), c.columns);
    EXPECT_EQ(!glyphs.calls.empty(), c.drawn);
    EXPECT_EQ(fonts.missing(), c.missing);
    EXPECT_EQ(fonts.downloads().empty(), c.kind != SoftCharacter::Kind::glyph);
  }
}

TEST(SoftFonts, MarksAndWideCharactersAreDrawnForTheirRoom) {
  TestGlyphs glyphs;
  SoftFonts fonts(glyphs);
  fonts.place(0x0301);
  fonts.place(U'中');
  ASSERT_EQ(glyphs.calls.size(), 2u);
  EXPECT_EQ(glyphs.calls[0].columns, 1);
  EXPECT_TRUE(glyphs.calls[0].mark);
  EXPECT_EQ(glyphs.calls[1].columns, 2);
  EXPECT_FALSE(glyphs.calls[1].mark);
}

// The descriptor's width and height on the page: the glyph's height and
// width upright.
std::pair<int, int> downloaded_size(std::string_view downloads) {
  std::size_t at = downloads.find("W\x04\x00\x0e\x01", 0, 5);
  EXPECT_NE(at, std::string::npos);
  auto u16 = [&](std::size_t i) { return (uint8_t(downloads[at + 1 + i]) << 8) | uint8_t(downloads[at + 2 + i]); };
  return {u16(12), u16(10)};
}

TEST(SoftFonts, AGlyphIsCutToItsCellAndABlankOneKeepsADot) {
  struct {
    const char* what;
    GlyphBitmap glyph;
    int columns_of_character;
    std::pair<int, int> size;  // upright width and height
  } cases[] = {
      {"within the cell", GlyphBitmap{1, 20, 10, 25, std::vector<uint8_t>(50, 0xFF)}, 1, {10, 25}},
      {"wider and taller than the cell", GlyphBitmap{-3, 30, 40, 45, std::vector<uint8_t>(5 * 45, 0xFF)}, 1, {18, 35}},
      {"a wide glyph keeps two columns", GlyphBitmap{0, 20, 40, 20, std::vector<uint8_t>(5 * 20, 0xFF)}, 2, {36, 20}},
      {"a glyph without dots", GlyphBitmap{0, 0, 0, 0, {}}, 1, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestGlyphs glyphs;
    glyphs.next = c.glyph;
    SoftFonts fonts(glyphs);
    fonts.place(c.columns_of_character == 2 ? U'中' : U'Ł');
    EXPECT_EQ(downloaded_size(fonts.downloads()), c.size);
  }
}

TEST(SoftFonts, TheLineAboutMissingGlyphsSaysWhatToInstall) {
  struct {
    const char* what;
    std::u32string characters;
    std::set<std::string> families;
    std::optional<std::string> reason;
    std::optional<std::string> expected;
  } cases[] = {
      {"every character has a glyph", U"Łź", {}, {}, std::nullopt},
      {"Chinese and no CJK font", U"丂丄丂", {}, {},
       "3 characters have no glyph in the installed fonts (install fonts-noto-cjk)"},
      {"Thai and no Unifont", U"\u0E01", {}, {}, "1 character has no glyph in the installed fonts (install fonts-unifont)"},
      {"both", U"丂\u0E01", {}, {},
       "2 characters have no glyph in the installed fonts (install fonts-noto-cjk and fonts-unifont)"},
      {"Chinese the CJK font lacks", U"丂", {"Noto Sans CJK JP"}, {},
       "1 character has no glyph in the installed fonts (install fonts-unifont)"},
      {"both fonts installed", U"丂\u0E01", {"Noto Sans CJK JP", "Unifont"}, {},
       "2 characters have no glyph in the installed fonts (install a font that has them)"},
      {"no glyphs module", U"ŁŁ", {}, "the glyphs module is not installed (install kesto-glyphs)",
       "2 characters have no glyph: the glyphs module is not installed (install kesto-glyphs)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestGlyphs glyphs;
    glyphs.missing = {U'丂', U'丄', 0x0E01};
    glyphs.families = c.families;
    glyphs.reason = c.reason;
    SoftFonts fonts(glyphs);
    for (char32_t ch : c.characters) fonts.place(ch);
    EXPECT_EQ(fonts.missing_message(), c.expected);
  }
}

// What the character step writes for each kind: downloads before the
// character, glyphs within one run, blanks and '?' after it.
TEST(SoftFonts, TheCharacterStepWritesDownloadsFirst) {
  TestGlyphs glyphs;
  glyphs.missing = {0x0E01};
  SoftFonts fonts(glyphs);
  std::string square = prepared_bytes([](OutputStream& out) {
    put_soft_glyph(out, 33, GlyphBitmap{2, 10, 2, 2, {0xC0, 0xC0}});
  });
  std::string second = prepared_bytes([](OutputStream& out) {
    put_soft_glyph(out, 34, GlyphBitmap{2, 10, 2, 2, {0xC0, 0xC0}});
  });
  std::string written = prepared_bytes([&](OutputStream& out) {
    SoftRun run;
    for (char32_t c : std::u32string(U"ŁŁ\u0301\u200D\u2003\u0E01Ł")) put_placed(out, fonts, run, fonts.place(c));
    end_soft_run(out, run);
  });
  // Ł, Ł again, the acute over it (downloaded on the way), nothing for ZWJ,
  // a blank for the em space, '?' for Thai without a font, and Ł in a run
  // of its own.
  EXPECT_TRUE(same_bytes(header_download(1700) + square + "\033)1700X\x0e!!" + second + "\b\"" + "\x0f ?" +
                             "\033)1700X\x0e!\x0f",
                         written));
  EXPECT_EQ(fonts.downloads(), "");
}

TEST(ModuleGlyphs, TheModuleIsLoadedForTheFirstGlyphOnly) {
  FakeSystem system;
  ModuleGlyphs glyphs(system);
  EXPECT_TRUE(system.modules_loaded.empty());
  EXPECT_FALSE(glyphs.draw(U'Ł', 1, false));
  EXPECT_FALSE(glyphs.draw(U'ź', 1, false));
  EXPECT_EQ(system.modules_loaded, std::vector<std::string>{"glyphs"});
  EXPECT_EQ(glyphs.unavailable(), "the glyphs module is not installed (install kesto-glyphs)");
}

// A module with every function, of another interface than this kesto's.
int other_interface() { return KESTO_GLYPHS_INTERFACE + 1; }
kesto_glyphs* open_glyphs(const kesto_glyph_cell*) { return reinterpret_cast<kesto_glyphs*>(&other_interface); }
int draw_nothing(kesto_glyphs*, uint32_t, int32_t, int32_t, kesto_glyph*) { return 0; }
int no_family(kesto_glyphs*, const char*) { return 0; }
void close_glyphs(kesto_glyphs*) {}

TEST(ModuleGlyphs, AModuleOfAnotherBuildIsRefused) {
  FakeSystem system;
  system.modules["glyphs"] = {{"kesto_glyphs_interface", reinterpret_cast<const void*>(&other_interface)},
                              {"kesto_glyphs_open", reinterpret_cast<const void*>(&open_glyphs)},
                              {"kesto_glyphs_draw", reinterpret_cast<const void*>(&draw_nothing)},
                              {"kesto_glyphs_has_family", reinterpret_cast<const void*>(&no_family)},
                              {"kesto_glyphs_close", reinterpret_cast<const void*>(&close_glyphs)}};
  ModuleGlyphs glyphs(system);
  EXPECT_FALSE(glyphs.draw(U'Ł', 1, false));
  EXPECT_EQ(glyphs.unavailable(), "the glyphs module is not the one this kesto was built with");
}

}  // namespace
}  // namespace kesto::testing
