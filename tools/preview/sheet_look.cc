// SPDX-License-Identifier: MIT
// The preview's look of a sheet; see sheet_look.h.
#include "preview/sheet_look.h"

#include <algorithm>

namespace kesto::preview {

LineKey line_key(const pcl::Glyph& glyph) { return {glyph.y_dots, glyph.width_dots, glyph.bold(), glyph.italic()}; }

Bar underline_bar(const pcl::UnderlineStroke& stroke, double left) {
  double below = stroke.mode == pcl::Underline::floating ? 7 : 5;
  return {left + stroke.x_dots, stroke.y_dots + below, stroke.width_dots, 3};
}

double drawn_size(double em_dots) { return std::clamp(em_dots, 1.0, 10 * dots_per_inch); }

// The character the printer drew for the byte, in the symbol set in force.
char32_t shown_character(const pcl::Glyph& glyph) { return glyph.soft ? U'\uFFFD' : glyph.character; }

std::string shown_text(const pcl::TextRun& run) {
  std::string text;
  for (char32_t c : run.characters) append_utf8(text, c);
  return text;
}

void append_utf8(std::string& text, char32_t c) {
  if (c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) c = 0xfffd;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xc0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xe0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    text += static_cast<char>(0xf0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (c & 0x3f));
  }
}

std::vector<DotRun> dot_runs(const pcl::SoftCharacter& character, std::size_t most) {
  std::vector<DotRun> runs;
  for (int y = 0; y < character.height_dots && runs.size() < most; ++y) {
    for (int x = 0; x < character.width_dots && runs.size() < most; ++x) {
      if (!character.black(x, y)) continue;
      int start = x;
      while (x < character.width_dots && character.black(x, y)) ++x;
      runs.push_back({start, y, x - start});
    }
  }
  return runs;
}

PaperSize paper_points(const pcl::Sheet& sheet) {
  // Letter is 8.5 by 11 inches, A4 210 by 297 mm.
  PaperSize portrait =
      sheet.paper == pcl::Paper::a4 ? PaperSize{210 / 25.4 * 72, 297 / 25.4 * 72} : PaperSize{612, 792};
  if (sheet.landscape) return {portrait.height, portrait.width};
  return portrait;
}

double rectangle_grey(const pcl::Rectangle& box) {
  int shade = box.fill == 0 ? 100 : box.fill == 1 ? 0 : std::clamp(box.area_fill, 0, 100);
  return 1 - shade / 100.0;
}

std::string caption(const pcl::Sheet& sheet) {
  const char* dash = " \u2014 ";
  std::string text = "Sheet " + std::to_string(sheet.number);
  if (sheet.duplex) {
    text += dash;
    text += sheet.side == pcl::Side::front ? "front of leaf " : "back of leaf ";
    text += std::to_string(sheet.leaf);
  }
  if (sheet.copies > 1) text += dash + std::to_string(sheet.copies) + " copies";
  if (sheet.end == pcl::PageEnd::overflow) text += std::string(dash) + "ejected when the text ran off the page";
  if (sheet.end == pcl::PageEnd::end_of_data) text += std::string(dash) + "never ejected: the job ended";
  return text;
}

std::string lost_note(const pcl::Sheet& sheet) {
  if (sheet.lost.empty()) return "";
  std::size_t count = sheet.lost.size();
  return " \u2014 " + std::to_string(count) + (count == 1 ? " character" : " characters") + " lost at a margin";
}

LostMark lost_mark(const pcl::Sheet& sheet, const pcl::LostGlyph& lost) {
  LostMark mark{lost.glyph, 0, 0, 0, 0};
  double width = mark.glyph.width_dots;
  mark.glyph.x_dots = std::clamp(sheet.left_offset_dots + mark.glyph.x_dots, 0.0, sheet.paper_width_dots - width);
  mark.box_x = mark.glyph.x_dots - 3;
  mark.box_y = mark.glyph.y_dots - 30;
  mark.box_width = width + 6;
  mark.box_height = 40;
  return mark;
}

}  // namespace kesto::preview
