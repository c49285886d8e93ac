// SPDX-License-Identifier: MIT
// The model printer's state while it works through a job, and the moves
// that text and control codes make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pcl/geometry.h"
#include "pcl/page_model.h"
#include "pcl/soft_fonts.h"

namespace kesto::pcl {

using Fault = std::optional<PclError>;

struct Cursor {
  int64_t x = 0;  ///< from the logical page's left edge; a guess while !x_known
  int64_t y = 0;  ///< from the logical page's top edge, at the baseline
  bool x_known = true;  ///< false after proportional text, whose widths are not modelled
};

struct RectangleSettings {
  int64_t width = 0;   ///< x units
  int64_t height = 0;  ///< y units
  int area_fill = 0;
  bool source_transparent = true;
  bool pattern_transparent = true;
};

/// The download whose data the command that started it is followed by.
enum class Download { none, font_header, character };

struct PrinterState {
  ModelOptions options;
  Paper paper = Paper::letter;
  bool landscape = false;
  int orientation = 0;  ///< ESC &l#O, of which landscape is the odd ones
  int64_t page_width = 0;   ///< logical page, x units
  int64_t page_length = 0;  ///< logical page, y units
  int64_t unit = 0;         ///< x and y units per PCL unit (ESC &u#D)
  int64_t vmi = 0;          ///< y units per line
  double hmi_asked = 0;     ///< x units per cell, as the font or ESC &k#H gave it
  int64_t hmi = 0;          ///< x units per cell, rounded to the unit of measure
  int64_t top_margin = 0;   ///< y units from the top of the logical page
  int64_t text_length = 0;  ///< lines
  bool perforation_skip = true;
  int64_t left_margin = 0;   ///< x units, the left edge of its column
  int64_t right_margin = 0;  ///< x units, the right edge of its column
  Cursor cursor;
  std::vector<Cursor> saved;
  Font fonts[2];  ///< primary, secondary
  FontSlot font_slot = FontSlot::primary;
  Underline underline = Underline::none;
  RectangleSettings rectangle;
  bool duplex = false;
  Side next_side = Side::front;
  int leaves = 0;
  int copies = 1;       ///< ESC &l#X
  int leaf_copies = 1;  ///< the copies of the last leaf, those of its first side
  bool back_free = false;  ///< the last leaf has a front and a blank back
  int paper_source = 0;
  Sheet page;
  bool marked = false;
  bool run_open = false;  ///< the next proportional character continues the last run
  bool run_was_open = false;  ///< as the sequence being read began
  Font pending_font;          ///< ESC ( and ESC ) take effect once their sequence ends
  bool font_touched = false;  ///< the sequence being read changed pending_font
  SoftFonts soft_fonts;
  Download download = Download::none;
  std::size_t download_length = 0;
  std::size_t download_offset = 0;  ///< of the ESC of its command
  std::string download_data;
  std::size_t transparent_left = 0;  ///< bytes of transparent print data still to come
  std::size_t marks = 0;      ///< on the page, against ModelOptions::marks_per_page
  int sheets_done = 0;
  ModelPrinter::SheetSink sink;
  JobFacts facts;

  Font& font(FontSlot slot) { return fonts[slot == FontSlot::primary ? 0 : 1]; }
  /// The soft font the font in use names, or nullptr for a resident font
  /// (or one deleted since it was selected).
  const SoftFont* soft_font() const {
    auto found = soft_fonts.fonts.find(font().soft_id);
    return font().soft_id < 0 || found == soft_fonts.fonts.end() ? nullptr : &found->second;
  }
  const Font& font() const { return fonts[font_slot == FontSlot::primary ? 0 : 1]; }
};

/// The state after power-on or ESC E: the default page size, portrait, 6
/// lines and 10 characters to the inch in PC-8 for both fonts, 300 units
/// to the inch, simplex.
void reset_printer(PrinterState& state);
/// Margins, text length and cursor as a new orientation or page size leaves them.
void reset_page_format(PrinterState& state);
/// Baseline of row 0: three quarters of a line below the top margin.
int64_t first_line(const PrinterState& state);
void set_vmi(PrinterState& state, int64_t vmi);
/// The printer rounds the HMI to its unit of measure, however it was set.
void set_hmi(PrinterState& state, double hmi);
/// After a change of font or of its characteristics a fixed-pitch font sets
/// the HMI again; a proportional one leaves it as it was.
void take_font_hmi(PrinterState& state);

/// Whether the page memory takes one more mark of the weight; counts a
/// dropped mark where it does not.
bool take_mark(PrinterState& state, std::size_t weight = 1);
/// The fault for text or a rectangle at an unknown horizontal position, or,
/// with UnknownCommands::skip, none: the guessed position is taken.
[[nodiscard]] Fault need_position(PrinterState& state, std::size_t offset, const char* message);

/// Finishes the page image and starts the next on the side that follows.
void end_page(PrinterState& state, PageEnd why);
void end_marked_page(PrinterState& state, PageEnd why);

/// A byte of text; transparent: of transparent print data, which draws
/// control codes too.
[[nodiscard]] Fault print_byte(PrinterState& state, unsigned char byte, std::size_t offset, bool transparent = false);
void carriage_return(PrinterState& state);
/// Line feed (a whole line) and half-line feed.
void move_down(PrinterState& state, int64_t distance);
[[nodiscard]] Fault backspace(PrinterState& state, std::size_t offset);
[[nodiscard]] Fault horizontal_tab(PrinterState& state, std::size_t offset);

/// Absolute moves; the cursor stays on the logical page.
void move_to_x(PrinterState& state, int64_t x);
void move_to_y(PrinterState& state, int64_t y);
/// A relative horizontal move needs to know where the cursor stands.
[[nodiscard]] Fault move_by_x(PrinterState& state, int64_t dx, std::size_t offset);

}  // namespace kesto::pcl
