// Drawing a sheet; see svg_sheet.h. The picture's unit is the printer's
// dot, and its width and height are given in inches, so a viewer at 100 %
// shows the sheet at the size it comes out of the printer.
#include "preview/svg_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

namespace kesto::preview {
namespace {

using pcl::Glyph;
using pcl::Sheet;

constexpr double dots_per_inch = 300;
constexpr double caption_height = 70;
// DejaVu Sans Mono advances 1233/2048 of its size: at this size, one cell
// of the 17-pitch font (300/17 dots).
constexpr double fixed_font_size = 300.0 / 17 * 2048 / 1233;
constexpr double points_per_inch = 72;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string shown = text;
  shown.erase(shown.find_last_not_of('0') + 1);
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

// Printer bytes above 127 are shown as the Latin-1 characters of the same code.
void append_escaped(std::string& svg, unsigned char byte) {
  switch (byte) {
    case '&': svg += "&amp;"; return;
    case '<': svg += "&lt;"; return;
    case '>': svg += "&gt;"; return;
    default:
      if (byte < 128) {
        svg += static_cast<char>(byte);
      } else {
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#%u;", byte);
        svg += reference;
      }
  }
}

void append_escaped(std::string& svg, std::string_view text) {
  for (char c : text) append_escaped(svg, static_cast<unsigned char>(c));
}

// Markup, ready to go into the caption's <text>.
std::string caption(const Sheet& sheet) {
  std::string text = "Sheet " + std::to_string(sheet.number);
  if (sheet.duplex) {
    text += sheet.side == pcl::Side::front ? " &#8212; front of leaf " : " &#8212; back of leaf ";
    text += std::to_string(sheet.leaf);
  }
  if (sheet.end == pcl::PageEnd::overflow) text += " &#8212; ejected when the text ran off the page";
  if (sheet.end == pcl::PageEnd::end_of_data) text += " &#8212; never ejected: the job ended";
  return text;
}

// Text goes out in runs of neighbouring cells, a single blank cell
// included, each run placed where its first character stands. Viewers
// differ in how they treat a list of positions per character, while a
// monospace face at the size below advances by exactly one cell.
struct GlyphRun {
  double x;
  double y;
  std::string text;
};

std::vector<GlyphRun> glyph_runs(const std::vector<Glyph>& glyphs) {
  std::map<double, std::vector<const Glyph*>> lines;
  for (const Glyph& glyph : glyphs) lines[glyph.y_dots].push_back(&glyph);
  std::vector<GlyphRun> runs;
  for (auto& [y, line] : lines) {
    std::stable_sort(line.begin(), line.end(), [](const Glyph* a, const Glyph* b) { return a->x_dots < b->x_dots; });
    double next_x = -1;
    for (const Glyph* glyph : line) {
      double gap = glyph->x_dots - next_x;
      bool continues = next_x >= 0 && (std::abs(gap) < 0.01 || std::abs(gap - glyph->width_dots) < 0.01);
      if (!continues) runs.push_back({glyph->x_dots, y, ""});
      if (continues && gap > 0.01) runs.back().text += ' ';
      runs.back().text += static_cast<char>(glyph->byte);
      next_x = glyph->x_dots + glyph->width_dots;
    }
  }
  return runs;
}

void draw_glyphs(std::string& svg, const std::vector<Glyph>& glyphs, double left, const char* colour) {
  for (const GlyphRun& run : glyph_runs(glyphs)) {
    svg += "<text x=\"" + number(left + run.x) + "\" y=\"" + number(run.y) + "\" fill=\"" + colour + "\">";
    append_escaped(svg, run.text);
    svg += "</text>\n";
  }
}

void draw_lost(std::string& svg, const Sheet& sheet, double left) {
  std::vector<Glyph> glyphs;
  for (const pcl::LostGlyph& lost : sheet.lost) {
    Glyph glyph = lost.glyph;
    glyph.x_dots = std::min(glyph.x_dots, sheet.paper_width_dots - left - 18);
    glyphs.push_back(glyph);
    svg += "<rect class=\"lost\" x=\"" + number(left + glyph.x_dots - 3) + "\" y=\"" + number(glyph.y_dots - 30) +
           "\" width=\"24\" height=\"40\"/>\n";
  }
  draw_glyphs(svg, glyphs, left, "#d00000");
}

std::string grey_for(const pcl::Rectangle& box) {
  int shade = box.fill == 0 ? 100 : box.fill == 1 ? 0 : std::clamp(box.area_fill, 0, 100);
  int level = 255 - shade * 255 / 100;
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", level, level, level);
  return colour;
}

void draw_rectangles(std::string& svg, const Sheet& sheet, double left) {
  for (const pcl::Rectangle& box : sheet.rectangles) {
    svg += "<rect x=\"" + number(left + box.x_dots) + "\" y=\"" + number(box.y_dots) + "\" width=\"" +
           number(box.width_dots) + "\" height=\"" + number(box.height_dots) + "\" fill=\"" + grey_for(box) + "\"/>\n";
  }
}

void draw_runs(std::string& svg, const Sheet& sheet, double left) {
  for (const pcl::TextRun& run : sheet.runs) {
    double size = run.font.points * dots_per_inch / points_per_inch;
    svg += "<text class=\"proportional\" x=\"" + number(left + run.x_dots) + "\" y=\"" + number(run.y_dots) +
           "\" style=\"font-size:" + number(size) + "px" + (run.font.weight > 0 ? ";font-weight:bold" : "") + "\">";
    append_escaped(svg, run.text);
    svg += "</text>\n";
  }
}

}  // namespace

std::string svg_sheet(const Sheet& sheet) {
  double width = sheet.paper_width_dots;
  double height = sheet.paper_length_dots + caption_height;
  double left = sheet.left_offset_dots;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xml:space=\"preserve\" width=\"" + number(width / dots_per_inch) +
                    "in\" height=\"" + number(height / dots_per_inch) + "in\" viewBox=\"0 0 " + number(width) + " " +
                    number(height) + "\">\n";
  // The tab font, Univers, is drawn in a face of about its widths.
  svg += "<style>text{font-family:'DejaVu Sans Mono',monospace;font-size:" + number(fixed_font_size) +
         "px;white-space:pre}text.proportional{font-family:'Liberation Sans',Arial,Helvetica,sans-serif}"
         ".lost{fill:none;stroke:#d00000;stroke-width:3}.caption{font-family:sans-serif;font-size:40px}</style>\n";
  svg += "<text class=\"caption\" x=\"10\" y=\"48\">";
  svg += caption(sheet);
  if (!sheet.lost.empty()) {
    svg += "<tspan fill=\"#d00000\"> &#8212; " + std::to_string(sheet.lost.size()) + " character" +
           (sheet.lost.size() == 1 ? "" : "s") + " lost at a margin</tspan>";
  }
  svg += "</text>\n";
  svg += "<g transform=\"translate(0 " + number(caption_height) + ")\">\n";
  svg += "<rect x=\"0.5\" y=\"0.5\" width=\"" + number(width - 1) + "\" height=\"" +
         number(sheet.paper_length_dots - 1) + "\" fill=\"white\" stroke=\"black\" stroke-width=\"2\"/>\n";
  draw_rectangles(svg, sheet, left);
  draw_runs(svg, sheet, left);
  draw_glyphs(svg, sheet.glyphs, left, "black");
  draw_lost(svg, sheet, left);
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace kesto::preview
