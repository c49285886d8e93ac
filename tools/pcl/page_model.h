// The page images a PCL 5 printer makes of a job: what stands where on
// every sheet, and what was lost at a margin.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kesto::pcl {

/// Paper loaded in the printer. Letter is the default; the job itself does
/// not say which, and A4 only changes the size of the logical page.
enum class Paper { letter, a4 };

enum class Side { front, back };

/// Why a page image ended.
enum class PageEnd {
  form_feed,
  reset,          ///< ESC E with marks on the page
  layout_change,  ///< orientation, duplex mode or paper source changed on a marked page
  page_side,      ///< a page side selection on a marked page
  overflow,       ///< a line feed ran past the bottom of the logical page
  end_of_data,    ///< the job ended with marks on an unfinished page
};

/// One character of a fixed-pitch font. Positions are in dots (1/300 inch)
/// from the top-left corner of the logical page, to the cell's left edge
/// and the baseline; row and column count lines and cells as the printer
/// moved through them when the character was placed.
struct Glyph {
  unsigned char byte = 0;
  double x_dots = 0;
  double y_dots = 0;
  double width_dots = 0;  ///< of the cell
  double column = 0;  ///< cells of the current pitch from the logical page's left edge
  double row = 0;     ///< lines of the current spacing from the top margin; halves after ESC =
};

/// A character that did not print: its cell would have crossed the right
/// margin or the edge of the logical page.
struct LostGlyph {
  Glyph glyph;
  bool at_page_edge = false;  ///< false: lost at the right margin
};

struct Font {
  bool proportional = false;
  double pitch = 10;   ///< characters per inch, for fixed spacing
  double points = 12;  ///< height
  int style = 0;
  int weight = 0;
  int typeface = 4099;
};

/// Text in a proportional font: where it starts and which font it is in.
/// The printer's widths of such characters are not modelled.
struct TextRun {
  std::string text;
  double x_dots = 0;
  double y_dots = 0;
  Font font;
};

struct Rectangle {
  double x_dots = 0;
  double y_dots = 0;
  double width_dots = 0;
  double height_dots = 0;
  int fill = 0;       ///< 0 black, 1 white, 2 shading, 3 cross-hatch, 5 user pattern
  int area_fill = 0;  ///< shading percentage or pattern number
  bool source_transparent = true;
  bool pattern_transparent = true;
};

/// One page image: one side of a leaf of paper.
struct Sheet {
  int number = 0;  ///< from 1, in the order the printer finished them
  Paper paper = Paper::letter;
  bool landscape = false;
  bool duplex = false;
  Side side = Side::front;
  int leaf = 0;          ///< the piece of paper, from 1
  int paper_source = 0;  ///< the last paper source selected, 0 when none was
  double width_dots = 0;   ///< logical page
  double length_dots = 0;  ///< logical page
  double paper_width_dots = 0;
  double paper_length_dots = 0;
  double left_offset_dots = 0;  ///< logical page's left edge from the paper's
  double top_margin_dots = 0;
  std::vector<Glyph> glyphs;  ///< printed characters, blanks left out
  std::vector<LostGlyph> lost;
  std::vector<TextRun> runs;
  std::vector<Rectangle> rectangles;
  PageEnd end = PageEnd::form_feed;
};

struct PageModel {
  std::vector<Sheet> sheets;
};

struct PclError {
  std::size_t offset = 0;  ///< byte of the job where the fault was found
  std::string message;
  /// "byte N: message"
  std::string describe() const;
};

struct Interpretation {
  PageModel model;  ///< the sheets finished before an error
  std::optional<PclError> error;
};

/// Runs the job through the model printer, from its power-on state.
Interpretation interpret_pcl(const std::string& job, Paper paper = Paper::letter);

}  // namespace kesto::pcl
