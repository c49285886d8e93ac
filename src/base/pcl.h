// SPDX-License-Identifier: MIT
// Every sequence of printer language that kesto writes, named as what it
// sets up or draws. Nothing else in the program writes an escape sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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
};

/// The length of a landscape page, in dots.
inline constexpr int letter_length = 2550;
inline constexpr int a4_length = 2480;

/// Reset, A4 when asked for, landscape 17-pitch page set-up (in Windows
/// Latin 1 when asked for), top margin, duplex, paper source.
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

/// The symbol sets of the primary font that a -u job switches between,
/// and the switch to each; every switch is as long.
inline constexpr std::string_view select_windows_latin_1 = "\033(19U";
inline constexpr std::string_view select_pc8 = "\033(10U";
inline constexpr std::size_t set_switch_size = 5;
static_assert(select_windows_latin_1.size() == set_switch_size && select_pc8.size() == set_switch_size);
constexpr std::string_view select_set(SymbolSet set) {
  return set == SymbolSet::pc8 ? select_pc8 : select_windows_latin_1;
}

/// In a -u job: the characters written last are PC-8 ones, whose run must
/// be ended by the switch back to Windows Latin 1 before anything else.
struct Pc8Run {
  bool open = false;
  /// Whether a character of set, or anything else (Windows Latin 1), needs
  /// the switch to its set first; the run then takes that set.
  bool switches_to(SymbolSet set) {
    bool pc8 = set == SymbolSet::pc8;
    if (pc8 == open) return false;
    open = pc8;
    return true;
  }
};

inline void end_pc8_run(OutputStream& out, Pc8Run& run) {
  if (run.switches_to(SymbolSet::windows_latin_1)) put(out, select_windows_latin_1);
}

/// A character that is no control character, in a -u job: its Windows
/// Latin 1 byte; a PC-8 byte within a run of them; else '?'.
inline void put_character(OutputStream& out, Pc8Run& run, char32_t character) {
  PrinterCharacter printed = printer_character(character);
  if (run.switches_to(printed.set)) put(out, select_set(printed.set));
  put(out, static_cast<char>(printed.byte));
}

/// Text that comes from a name: a byte that the printer would take for a
/// control code (below 0x20, and DEL) goes out as '?'; read as UTF-8, every
/// other character as put_character prints it.
void put_name(OutputStream& out, std::string_view name, Encoding encoding);
/// A line of a -u job's screen file, read as UTF-8 on its own: its control
/// bytes go out as they are, its characters as put_character prints them.
void put_utf8_line(OutputStream& out, std::string_view line);

/// The shaded rectangle of an index tab, in dots.
inline constexpr int index_tab_width = 500;
inline constexpr int index_tab_height = 90;
/// Its top edge below the top margin: on A4 as far from the bottom edge as
/// on letter paper.
constexpr int index_tab_top(bool a4_paper) { return a4_paper ? 2235 - (letter_length - a4_length) : 2235; }
/// The tab at x and top with its label, the cursor saved and restored
/// around it. The printer drops what of the label would pass the tab's
/// right edge.
void put_index_tab(OutputStream& out, int16_t x, int top, std::string_view label, Encoding encoding);

/// Control codes rather than sequences, here for completeness: the end of a
/// line within a half, and the form feed that ejects a sheet.
inline constexpr std::string_view line_end = "\r\n";
inline void put_line_end(OutputStream& out) { put(out, line_end); }
inline void put_form_feed(OutputStream& out) { put(out, '\f'); }

/// The same, for a printer that stores its lines straight into the
/// stream's buffer (output_stream.h): each writes at dest, which has room
/// for it, and returns the end of what it wrote.
inline char* put_set_switch(char* dest, SymbolSet set) {
  // Each a store of constants, where one copy from either would load first.
  if (set == SymbolSet::pc8)
    std::memcpy(dest, select_pc8.data(), set_switch_size);
  else
    std::memcpy(dest, select_windows_latin_1.data(), set_switch_size);
  return dest + set_switch_size;
}
inline char* put_line_end(char* dest) {
  std::memcpy(dest, line_end.data(), line_end.size());
  return dest + line_end.size();
}

}  // namespace kesto
