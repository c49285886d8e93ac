// Every sequence of printer language that kesto writes, named as what it
// sets up or draws. Nothing else in the program writes an escape sequence.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/areas.h"
#include "base/output_stream.h"

namespace kesto {

/// What the job header sets up for every page of the job.
struct PageSetup {
  int16_t top_margin = 5;  ///< lines
  bool duplex = false;
  int16_t paper_bin = 0;  ///< kesto's -b value: 1 upper, 2 lower, above 0 manual, else none
  bool a4_paper = false;  ///< else letter, or rather the printer's own size
};

/// The length of a landscape page, in dots.
inline constexpr int letter_length = 2550;
inline constexpr int a4_length = 2480;

/// Reset, A4 when asked for, landscape 17-pitch page set-up, top margin,
/// duplex, paper source.
void put_job_header(OutputStream& out, const PageSetup& setup);
/// The reset that ends the job and prints whatever is left.
void put_job_end(OutputStream& out);
/// In duplex, the next sheet goes on the front of a new leaf.
void put_front_side(OutputStream& out);
/// Row 0, the area's right and left margin, then CR to its left margin.
void put_margins(OutputStream& out, Area area);
/// Absolute move to a row, in the current column.
void put_row(OutputStream& out, int row);
/// The vertical line between the halves: a mark every half row from row 0
/// down to the print length.
void put_divider(OutputStream& out, int16_t print_length);

/// Text that comes from a name: a byte that the printer would take for a
/// control code (below 0x20, and DEL) goes out as '?'.
void put_name(OutputStream& out, std::string_view name);

/// The shaded rectangle of an index tab, in dots.
inline constexpr int index_tab_width = 500;
inline constexpr int index_tab_height = 90;
/// Its top edge below the top margin: on A4 as far from the bottom edge as
/// on letter paper.
constexpr int index_tab_top(bool a4_paper) { return a4_paper ? 2235 - (letter_length - a4_length) : 2235; }
/// The tab at x and top with its label, the cursor saved and restored
/// around it. The printer drops what of the label would pass the tab's
/// right edge.
void put_index_tab(OutputStream& out, int16_t x, int top, std::string_view label);

/// Control codes rather than sequences, here for completeness: the end of a
/// line within a half, and the form feed that ejects a sheet.
inline void put_line_end(OutputStream& out) { put(out, "\r\n", 2); }
inline void put_form_feed(OutputStream& out) { put(out, '\f'); }

}  // namespace kesto
