// SPDX-License-Identifier: MIT
// Drawing a sheet as SVG; see svg_sheet.h. Written by hand rather than
// through cairo, whose SVG surface turns text into outlines: here the text
// stays text that a browser finds and copies. The picture's unit is the
// printer's dot, and its width and height are given in inches, so a viewer
// at 100 % shows the sheet at the size it comes out of the printer.
#include "preview/svg_sheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "preview/sheet_look.h"

namespace kesto::preview {
namespace {

using pcl::Glyph;
using pcl::Sheet;

// The cell of the 17-pitch font that kesto prints in, the size the style
// sheet sets for all fixed-pitch text.
constexpr double usual_cell = dots_per_inch / 17;

// At most two decimals, without trailing zeros: "12", "0.5", "-3.25".
void append_number(std::string& svg, double value) {
  char text[48];
  auto [end, failed] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  if (failed != std::errc()) {
    svg += '0';
    return;
  }
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  std::string_view shown(text, static_cast<std::size_t>(end - text));
  svg += shown == "-0" ? "0" : shown;
}

std::string number(double value) {
  std::string shown;
  append_number(shown, value);
  return shown;
}

void append_escaped(std::string& svg, char c) {
  switch (c) {
    case '&': svg += "&amp;"; return;
    case '<': svg += "&lt;"; return;
    case '>': svg += "&gt;"; return;
    default: svg += c;
  }
}

// UTF-8 text as markup; characters outside ASCII go as references, so the
// file is plain ASCII whatever it shows.
void append_escaped(std::string& svg, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    unsigned char lead = text[at];
    if (lead < 0x80) {
      append_escaped(svg, static_cast<char>(lead));
      ++at;
      continue;
    }
    std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    char32_t c = lead & (lead >= 0xf0 ? 0x07 : lead >= 0xe0 ? 0x0f : 0x1f);
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i) c = c << 6 | (text[at + i] & 0x3f);
    svg += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    at += length;
  }
}

// Text goes out in runs of neighbouring cells, a single blank cell
// included, each run placed where its first character stands. Viewers
// differ in how they treat a list of positions per character, while a
// monospace face at the size below advances by exactly one cell. Glyphs
// are taken in the order they were printed, which is along the lines.
bool continues(const Glyph& glyph, const Glyph* last) {
  if (last == nullptr || glyph.y_dots != last->y_dots || glyph.width_dots != last->width_dots ||
      glyph.bold() != last->bold() || glyph.italic() != last->italic()) {
    return false;
  }
  double gap = glyph.x_dots - (last->x_dots + last->width_dots);
  return std::abs(gap) < 0.01 || std::abs(gap - glyph.width_dots) < 0.01;
}

void start_run(std::string& svg, const Glyph& glyph, double left, const char* colour) {
  svg += "<text x=\"";
  append_number(svg, left + glyph.x_dots);
  svg += "\" y=\"";
  append_number(svg, glyph.y_dots);
  svg += "\" fill=\"";
  svg += colour;
  svg += '"';
  if (std::abs(glyph.width_dots - usual_cell) > 0.01) {
    svg += " font-size=\"";
    append_number(svg, drawn_size(glyph.width_dots / fixed_face_advance));
    svg += '"';
  }
  if (glyph.bold()) svg += " font-weight=\"bold\"";
  if (glyph.italic()) svg += " font-style=\"oblique\"";
  svg += '>';
}

void append_character(std::string& svg, char32_t character) {
  if (character < 0x80) {
    append_escaped(svg, static_cast<char>(character));
  } else {
    if (character > 0x10ffff || (character >= 0xd800 && character < 0xe000)) character = 0xfffd;
    svg += "&#" + std::to_string(static_cast<unsigned long>(character)) + ";";
  }
}

void draw_glyphs(std::string& svg, const std::vector<Glyph>& glyphs, double left, const char* colour) {
  const Glyph* last = nullptr;
  for (const Glyph& glyph : glyphs) {
    if (glyph.soft) continue;
    if (continues(glyph, last)) {
      if (glyph.x_dots - (last->x_dots + last->width_dots) > 0.01) svg += ' ';
    } else {
      if (last != nullptr) svg += "</text>\n";
      start_run(svg, glyph, left, colour);
    }
    append_character(svg, shown_character(glyph));
    last = &glyph;
  }
  if (last != nullptr) svg += "</text>\n";
}

void draw_lost(std::string& svg, const Sheet& sheet) {
  std::vector<Glyph> glyphs;
  for (const pcl::LostGlyph& lost : sheet.lost) {
    LostMark mark = lost_mark(sheet, lost);
    glyphs.push_back(mark.glyph);
    svg += "<rect class=\"lost\" x=\"" + number(mark.box_x) + "\" y=\"" + number(mark.box_y) + "\" width=\"" +
           number(mark.box_width) + "\" height=\"" + number(mark.box_height) + "\"/>\n";
  }
  draw_glyphs(svg, glyphs, 0, "#d00000");
}

std::string grey_for(const pcl::Rectangle& box) {
  int level = static_cast<int>(std::lround(rectangle_grey(box) * 255));
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", level, level, level);
  return colour;
}

// Each soft font character the sheet shows is defined once, its dots as a
// path from the cursor's place, and used wherever it is printed. A pattern
// of more runs than any real character has is drawn in part, so that the
// picture stays the size of a sheet.
constexpr std::size_t most_dot_runs = 65536;

std::string soft_character_path(const pcl::SoftCharacter& character) {
  std::string path;
  for (const DotRun& run : dot_runs(character, most_dot_runs)) {
    path += "M" + std::to_string(character.left_dots + run.x) + " " + std::to_string(run.y - character.top_dots) +
            "h" + std::to_string(run.length) + "v1h-" + std::to_string(run.length) + "z";
  }
  return path;
}

void draw_soft_glyphs(std::string& svg, const Sheet& sheet, double left) {
  std::map<const pcl::SoftCharacter*, std::string> defined;
  for (const Glyph& glyph : sheet.glyphs) {
    if (!glyph.soft) continue;
    auto [entry, fresh] = defined.try_emplace(glyph.soft.get());
    if (fresh) {
      entry->second = "soft-" + std::to_string(sheet.number) + "-" + std::to_string(defined.size());
      svg += "<defs><path id=\"" + entry->second + "\" d=\"" + soft_character_path(*glyph.soft) + "\"/></defs>\n";
    }
    svg += "<use href=\"#" + entry->second + "\" x=\"" + number(left + glyph.x_dots) + "\" y=\"" +
           number(glyph.y_dots) + "\"/>\n";
  }
}

void draw_underlines(std::string& svg, const Sheet& sheet, double left) {
  for (const pcl::UnderlineStroke& stroke : sheet.underlines) {
    Bar bar = underline_bar(stroke, left);
    svg += "<rect class=\"underline\" x=\"" + number(bar.x) + "\" y=\"" + number(bar.y) + "\" width=\"" +
           number(bar.width) + "\" height=\"" + number(bar.height) + "\"/>\n";
  }
}

void draw_rectangles(std::string& svg, const Sheet& sheet, double left) {
  for (const pcl::Rectangle& box : sheet.rectangles) {
    svg += "<rect x=\"" + number(left + box.x_dots) + "\" y=\"" + number(box.y_dots) + "\" width=\"" +
           number(box.width_dots) + "\" height=\"" + number(box.height_dots) + "\" fill=\"" + grey_for(box) + "\"/>\n";
  }
}

// The picture cannot measure the face, so a run is clipped at the right
// margin it keeps: what the printer drops is not shown, though a part of
// the character that crosses the margin may be.
void draw_runs(std::string& svg, const Sheet& sheet, double left) {
  int number_on_sheet = 0;
  for (const pcl::TextRun& run : sheet.runs) {
    double size = drawn_size(run.font.points * dots_per_inch / points_per_inch);
    std::string clip = "margin-" + std::to_string(sheet.number) + "-" + std::to_string(++number_on_sheet);
    svg += "<clipPath id=\"" + clip + "\"><rect x=\"" + number(left + run.x_dots) + "\" y=\"" +
           number(run.y_dots - 2 * size) + "\" width=\"" + number(std::max(0.0, run.right_limit_dots - run.x_dots)) +
           "\" height=\"" + number(3 * size) + "\"/></clipPath>\n";
    svg += "<text class=\"proportional\" clip-path=\"url(#" + clip + ")\" x=\"" + number(left + run.x_dots) +
           "\" y=\"" + number(run.y_dots) + "\" style=\"font-size:" + number(size) + "px" +
           (run.font.weight > 0 ? ";font-weight:bold" : "") +
           (run.underline != pcl::Underline::none ? ";text-decoration:underline" : "") + "\">";
    append_escaped(svg, shown_text(run));
    svg += "</text>\n";
  }
}

std::string style_sheet() {
  return std::string("<style>text{font-family:'") + fixed_face +
         "',monospace;font-size:" + number(usual_cell / fixed_face_advance) +
         "px;white-space:pre}text.proportional{font-family:'" + label_face +
         "',Arial,Helvetica,sans-serif}.lost{fill:none;stroke:#d00000;stroke-width:3}.caption{font-family:" +
         caption_face + ";font-size:" + number(caption_font_dots) + "px}</style>\n";
}

}  // namespace

std::string svg_sheet(const Sheet& sheet) {
  double width = sheet.paper_width_dots;
  double height = sheet.paper_length_dots + caption_height_dots;
  double left = sheet.left_offset_dots;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xml:space=\"preserve\" width=\"" +
                    number(width / dots_per_inch) + "in\" height=\"" + number(height / dots_per_inch) +
                    "in\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\">\n";
  svg += style_sheet();
  svg += "<text class=\"caption\" x=\"10\" y=\"48\">";
  append_escaped(svg, caption(sheet));
  if (!sheet.lost.empty()) {
    svg += "<tspan fill=\"#d00000\">";
    append_escaped(svg, lost_note(sheet));
    svg += "</tspan>";
  }
  svg += "</text>\n";
  svg += "<g transform=\"translate(0 " + number(caption_height_dots) + ")\">\n";
  svg += "<rect x=\"0.5\" y=\"0.5\" width=\"" + number(width - 1) + "\" height=\"" +
         number(sheet.paper_length_dots - 1) + "\" fill=\"white\" stroke=\"black\" stroke-width=\"2\"/>\n";
  draw_rectangles(svg, sheet, left);
  draw_runs(svg, sheet, left);
  draw_glyphs(svg, sheet.glyphs, left, "black");
  draw_soft_glyphs(svg, sheet, left);
  draw_underlines(svg, sheet, left);
  draw_lost(svg, sheet);
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace kesto::preview
