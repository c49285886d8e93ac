// SPDX-License-Identifier: MIT
// How the preview shows a sheet, whatever it is drawn on: the characters,
// the faces, the greys, the paper's size and the caption's words. The SVG
// writer and the cairo drawing both take them from here.
#pragma once

#include <compare>
#include <string>
#include <vector>

#include "pcl/page_model.h"

namespace kesto::preview {

/// The page model's unit.
inline constexpr double dots_per_inch = 300;
inline constexpr double points_per_inch = 72;
/// The band above the paper that holds the caption in the screen formats.
inline constexpr double caption_height_dots = 70;
inline constexpr double caption_font_dots = 40;

/// The printer's fixed-pitch font is drawn in this face, scaled so that it
/// advances one cell of the printer's pitch; the proportional tab labels
/// (the printer's Univers) in a sans face of about the same widths.
inline constexpr const char* fixed_face = "DejaVu Sans Mono";
inline constexpr const char* label_face = "Liberation Sans";
inline constexpr const char* caption_face = "sans-serif";
/// The fixed face's advance in ems, for a picture whose viewer measures
/// nothing (SVG); cairo measures the face it finds.
inline constexpr double fixed_face_advance = 1233.0 / 2048;

/// The size a face is drawn at, in dots to the em: the size asked for,
/// held between a dot and ten inches, which font engines take, whatever
/// cell or height a job gives.
double drawn_size(double em_dots);

/// Glyphs are drawn in runs along a line: those of one baseline, one cell
/// width and one face.
struct LineKey {
  double y;
  double cell;
  bool bold;
  bool italic;
  auto operator<=>(const LineKey&) const = default;
};
LineKey line_key(const pcl::Glyph& glyph);

/// Where an underline is drawn: a bar below the baseline, a floating one a
/// little lower, as the printer puts it below the line's descenders.
struct Bar {
  double x;
  double y;
  double width;
  double height;
};
Bar underline_bar(const pcl::UnderlineStroke& stroke, double left);

/// The character the printer draws for the glyph. Every picture asks this
/// one function, so a symbol set in the page model changes them all here.
/// A soft font's character has no meaning the model knows: U+FFFD stands
/// for it in messages; the pictures draw its dots.
char32_t shown_character(const pcl::Glyph& glyph);
/// A proportional run's text as UTF-8.
std::string shown_text(const pcl::TextRun& run);

void append_utf8(std::string& text, char32_t character);

/// The paper of the sheet in points, across and down as the sheet lies.
struct PaperSize {
  double width;
  double height;
};
PaperSize paper_points(const pcl::Sheet& sheet);

/// The grey a rectangle is filled with: 0 black to 1 white.
double rectangle_grey(const pcl::Rectangle& box);

/// The dots of a soft font's character, row by row, as runs of black:
/// each run's left column, its row and its length, from the pattern's
/// top-left corner; the first `most` of them.
struct DotRun {
  int x;
  int y;
  int length;
};
std::vector<DotRun> dot_runs(const pcl::SoftCharacter& character, std::size_t most);

/// "Sheet 3 — back of leaf 2", its copies where the job asks for more than
/// one, and why it ended where that is unusual.
std::string caption(const pcl::Sheet& sheet);
/// " — 2 characters lost at a margin", or empty.
std::string lost_note(const pcl::Sheet& sheet);

/// Where a lost character is shown: at its place, pulled back onto the
/// paper when it stood past the edge; the mark is a box around its cell.
struct LostMark {
  pcl::Glyph glyph;  ///< x_dots from the paper's left edge
  double box_x;
  double box_y;
  double box_width;
  double box_height;
};
LostMark lost_mark(const pcl::Sheet& sheet, const pcl::LostGlyph& lost);

}  // namespace kesto::preview
