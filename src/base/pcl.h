// SPDX-License-Identifier: MIT
// Every sequence of printer language that kesto writes, named as what it
// sets up or draws. Nothing else in the program writes an escape sequence.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/areas.h"
#include "base/output_stream.h"
#include "base/printer_characters.h"
#include "base/utf8.h"

namespace kesto {

/// What the job header sets up for every page of the job.
struct PageSetup {
  int16_t top_margin = 5;  ///< lines
  bool duplex = false;
  int16_t paper_bin = 0;  ///< kesto's -b value: 1 upper, 2 lower, above 0 manual, else none
  bool a4_paper = false;  ///< else letter, or rather the printer's own size
  /// The text is printed in Windows Latin 1 (-u), else in the printer's
  /// default set, PC-8.
  bool windows_latin_1 = false;
  int16_t copies = 1;  ///< of every page; 1 leaves it to the printer
  /// The font is named, Courier, whose bold and italic faces every PCL 5
  /// printer has at 17 pitch (-e); else the printer chooses the typeface.
  bool courier = false;
};

/// The length of a landscape page, in dots.
inline constexpr int letter_length = 2550;
inline constexpr int a4_length = 2480;

/// Reset, A4 when asked for, landscape 17-pitch page set-up (in Windows
/// Latin 1 when asked for), top margin, duplex, paper source, copies.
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

/// The symbol sets of the primary font that a -u job switches between.
inline constexpr std::string_view select_windows_latin_1 = "\033(19U";
inline constexpr std::string_view select_pc8 = "\033(10U";

/// In a -u job: the characters written last are PC-8 ones, whose run must
/// be ended by the switch back to Windows Latin 1 before anything else.
struct Pc8Run {
  bool open = false;
};

inline void end_pc8_run(OutputStream& out, Pc8Run& run) {
  if (!run.open) return;
  put(out, select_windows_latin_1);
  run.open = false;
}

/// A character that is no control character, in a -u job: its Windows
/// Latin 1 byte; a PC-8 byte within a run of them; else '?'.
inline void put_character(OutputStream& out, Pc8Run& run, char32_t character) {
  PrinterCharacter printed = printer_character(character);
  if (printed.set == SymbolSet::pc8) {
    if (!run.open) put(out, select_pc8);
    run.open = true;
  } else {
    end_pc8_run(out, run);
  }
  put(out, static_cast<char>(printed.byte));
}

/// Text that comes from a name: a byte that the printer would take for a
/// control code (below 0x20, and DEL) goes out as '?'; read as UTF-8, every
/// other character as put_character prints it.
void put_name(OutputStream& out, std::string_view name, Encoding encoding);
/// A line of a -u job's screen file, read as UTF-8 on its own: its control
/// bytes go out as they are, its characters as put_character prints them.
void put_utf8_line(OutputStream& out, std::string_view line);

/// How a stretch of text prints with -e: in the printer's own bold and
/// italic faces of the job's font, or in its regular one.
enum class TextStyle : uint8_t { regular, bold, italic };

/// The primary font from one style to another: what differs of the stroke
/// weight (bold, medium) and the style (italic, upright).
void put_text_style(OutputStream& out, TextStyle from, TextStyle to);

/// The shaded rectangle of an index tab, in dots.
inline constexpr int index_tab_width = 500;
inline constexpr int index_tab_height = 90;
/// Its top edge below the top margin. On A4, 70 dots shorter, the top
/// margin of a job with tabs is two lines (70 dots) less, so the tab stands
/// as far above the bottom edge as on letter paper, and as far below the
/// stamp.
inline constexpr int index_tab_top = 2235;
/// The tab at x and top with its label, the cursor saved and restored
/// around it, and the text's font again after it (named Courier when the
/// job header names it). The printer drops what of the label would pass
/// the tab's right edge.
void put_index_tab(OutputStream& out, int16_t x, int top, std::string_view label, Encoding encoding, bool courier);

/// Control codes rather than sequences, here for completeness: the end of a
/// line within a half, and the form feed that ejects a sheet.
inline void put_line_end(OutputStream& out) { put(out, "\r\n", 2); }
inline void put_form_feed(OutputStream& out) { put(out, '\f'); }

}  // namespace kesto
