// SPDX-License-Identifier: MIT
// The job's soft fonts; see soft_fonts.h.
#include "base/soft_fonts.h"

#include <algorithm>

#include "base/passage.h"

namespace kesto {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Chinese, Japanese and Korean: the characters a CJK font adds.
bool is_cjk(char32_t c) {
  static constexpr struct {
    char32_t first, last;
  } blocks[] = {{0x1100, 0x11FF}, {0x2E80, 0x2FDF}, {0x2FF0, 0x9FFF}, {0xA960, 0xA97F},
                {0xAC00, 0xD7FF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF},
                {0x1B000, 0x1B16F}, {0x20000, 0x3FFFF}};
  return std::any_of(std::begin(blocks), std::end(blocks), [c](auto b) { return c >= b.first && c <= b.last; });
}

SoftCharacter of_kind(SoftCharacter::Kind kind, int columns) {
  SoftCharacter placed;
  placed.kind = kind;
  placed.glyph.columns = static_cast<uint8_t>(columns);
  return placed;
}

// The part of a glyph within its columns and the line, so that no glyph
// reaches into another's cell; a glyph without dots keeps one blank dot,
// as a character download needs one.
GlyphBitmap fit_to_cell(const GlyphBitmap& glyph, int columns) {
  const int x0 = std::max(0, glyph.left), x1 = std::min(soft_glyph_width(std::max(columns, 1)), glyph.left + glyph.width);
  const int y0 = std::max(0, glyph.top - soft_cell_ascent), y1 = std::min(glyph.height, glyph.top + soft_cell_descent);
  GlyphBitmap fitted{x0, glyph.top - y0, x1 - x0, y1 - y0, {}};
  if (fitted.width <= 0 || fitted.height <= 0) return GlyphBitmap{0, 1, 1, 1, {0}};
  fitted.rows.assign(static_cast<std::size_t>(fitted.height * fitted.row_bytes()), 0);
  for (int y = 0; y < fitted.height; ++y)
    for (int x = 0; x < fitted.width; ++x)
      if (glyph.dot(x + x0 - glyph.left, y + y0))
        fitted.rows[static_cast<std::size_t>(y * fitted.row_bytes() + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return fitted;
}

std::string count_text(long n) {
  return std::to_string(n) + (n == 1 ? " character has" : " characters have");
}

}  // namespace

SoftFonts::SoftFonts(GlyphSource& source) : source_(source) { open_collecting(downloads_); }

SoftCharacter SoftFonts::place(char32_t character, bool counted) {
  auto found = placed_.find(character);
  if (found == placed_.end()) {
    CharacterWidth width = character_width(character);
    SoftCharacter placed;
    if (width == CharacterWidth::none)
      placed = of_kind(SoftCharacter::Kind::nothing, 0);
    else if (character == replacement_character || is_control(character))
      placed = of_kind(SoftCharacter::Kind::question, 1);
    else if (is_space_separator(character))
      placed = of_kind(SoftCharacter::Kind::blanks, std::max(1, columns_of(width)));
    else
      placed = draw(character, width);
    found = placed_.emplace(character, placed).first;
    if (placed.kind == SoftCharacter::Kind::glyph && placed.glyph.columns != 0)
      drawn_[character % drawn_.size()] = {character, placed};
  }
  // U+FFFD and the controls stand for what the text could not say: no font
  // would help them.
  if (counted && found->second.kind == SoftCharacter::Kind::question && character != replacement_character &&
      !is_control(character)) {
    ++missing_;
    (is_cjk(character) ? missing_cjk_ : missing_other_) = true;
  }
  return found->second;
}

SoftCharacter SoftFonts::draw(char32_t character, CharacterWidth width) {
  const bool mark = width == CharacterWidth::combining;
  const int columns = std::max(1, columns_of(width));
  std::optional<GlyphBitmap> drawn = source_.draw(character, columns, mark);
  if (!drawn) return of_kind(SoftCharacter::Kind::question, 1);
  SoftCharacter placed;
  placed.kind = SoftCharacter::Kind::glyph;
  placed.glyph = next_code(static_cast<uint8_t>(mark ? 0 : columns));
  if (download_font_ != placed.glyph.font_id) {
    put_soft_font_id(downloads_, placed.glyph.font_id);
    download_font_ = placed.glyph.font_id;
  }
  if (codes_used_ == 1) put_soft_font_header(downloads_);
  put_soft_glyph(downloads_, placed.glyph.code, fit_to_cell(*drawn, columns));
  return placed;
}

SoftGlyph SoftFonts::next_code(uint8_t columns) {
  if (codes_used_ == soft_font_codes) {
    ++fonts_;
    codes_used_ = 0;
  }
  SoftGlyph glyph;
  glyph.font_id = static_cast<uint16_t>(soft_font_first_id + fonts_ - 1);
  glyph.code = soft_font_code(codes_used_++);
  glyph.columns = columns;
  return glyph;
}

std::optional<std::string> SoftFonts::missing_message() {
  if (missing_ == 0) return std::nullopt;
  if (std::optional<std::string> why = source_.unavailable()) return count_text(missing_) + " no glyph: " + *why;
  std::string packages;
  auto advise = [&](const char* package) { packages += (packages.empty() ? "" : " and ") + std::string(package); };
  bool cjk_font = missing_cjk_ && source_.has_family("Noto Sans CJK JP");
  if (missing_cjk_ && !cjk_font) advise("fonts-noto-cjk");
  if ((missing_other_ || cjk_font) && !source_.has_family("Unifont")) advise("fonts-unifont");
  if (packages.empty()) packages = missing_ == 1 ? "a font that has it" : "a font that has them";
  return count_text(missing_) + " no glyph in the installed fonts (install " + packages + ")";
}

void put_downloads(OutputStream& out, SoftFonts& fonts) {
  if (fonts.downloads().empty()) return;
  put_job_level(out, fonts.downloads());
  fonts.clear_downloads();
}

void put_placed(OutputStream& out, SoftFonts& fonts, SoftRun& run, const SoftCharacter& placed) {
  put_downloads(out, fonts);
  put_placed_character(out, run, placed);
}

void put_placed_character(OutputStream& out, SoftRun& run, const SoftCharacter& placed) {
  switch (placed.kind) {
    case SoftCharacter::Kind::glyph:
      put_soft_character(out, run, placed.glyph);
      return;
    case SoftCharacter::Kind::blanks:
      end_soft_run(out, run);
      put_repeated(out, ' ', placed.glyph.columns);
      return;
    case SoftCharacter::Kind::question:
      end_soft_run(out, run);
      put(out, '?');
      return;
    case SoftCharacter::Kind::nothing:
      return;
  }
}

}  // namespace kesto
