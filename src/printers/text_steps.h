// SPDX-License-Identifier: MIT
// The rules of a text file's printed lines, each written once: the steps
// that the text printer's bulk loop (plain_lines) and its path for every
// other byte (print_next) both take. A step changes the line's state and
// writes through an Out, one of two:
//   - DirectOut writes straight into the stream's buffer, where the bulk
//     loop made room for a whole line, and counts the half's line ends in
//     a local; the loop leaves every line end that would close the half,
//     and every tab of more than DirectOut::most_blanks blanks, to
//     print_next;
//   - LayoutOut writes through the layout, which opens and closes halves,
//     and keeps the text's style (printers/style_cursor.h): the file's
//     bytes reach the printer in their style, the layout's own (a line
//     end, a field, what a half change writes) in the regular one. The
//     bulk loop runs only where the style is regular.
// An Out offers open_half(), put(char), put_set(SymbolSet), end_soft(),
// line_end(), put_field(LineNumbers&), blanks(n), field_blanks(n) and
// copy_run<encoding>(text, limit, readable); LayoutOut alone also prints a
// control byte's picture (put_picture) and a character of a soft font
// (put_placed), which the bulk loop leaves to it. Every byte of printer
// language comes from base/pcl.h.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/output_stream.h"
#include "base/pcl.h"
#include "base/printer_characters.h"
#include "base/soft_fonts.h"
#include "base/utf8.h"
#include "printers/line_numbers.h"
#include "printers/special_scan.h"
#include "printers/style_cursor.h"
#include "sheet/layout.h"

namespace kesto {

/// Where the printed line stands.
struct LineState {
  long long column = 0;  ///< of the text; tabs can carry it far past the wrap point
  /// The text's last column on this line: the half's, less the field's.
  long long last_column = 0;
  /// A character filled the last column: the line wraps before the next
  /// byte, unless that byte ends it itself or takes no column.
  bool wrap_due = false;
  /// With -l the printed line has no field yet. It gets it with its first
  /// byte that is no form feed, so a line that a form feed moves to the
  /// next half has its field there.
  bool field_due = false;
  Pc8Run pc8{};    ///< with -u
  SoftRun soft{};  ///< with -u: characters of a soft font, between SO and SI
};

/// What the rules depend on that stays the same through a file.
struct TextRules {
  bool utf8 = false;      ///< -u: the text is UTF-8
  bool numbered = false;  ///< -l: every line starts with its field
  long long tab_stop = 8;  ///< magnitude of the tab spacing
  long long tab_mask = 7;  ///< tab_stop - 1 when that is a power of two, else -1
  long long half_last_column = 80;
};

inline bool is_high(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// --- The wrap test ---------------------------------------------------------

/// What the next thing on the line is to the wrap.
enum class Next : uint8_t {
  character,  ///< takes columns (a width of at least 1): it must fit
  carriage,   ///< a tab, CR or backspace: moves the carriage of a line that is not full
  line_end,   ///< LF or FF: ends the line itself
  no_column,  ///< takes no column: stays on the line, full or not
};

/// Whether the printed line ends before the next thing on it: a full line
/// before anything that moves the carriage, and a line that a tab took
/// past its last column before a character that would not fit.
inline bool wraps_before(const LineState& line, Next next, long long width = 1) {
  if (next == Next::character) return line.column + width > line.last_column + 1;
  return next == Next::carriage && line.wrap_due;
}

/// A Ctrl-Z within the text (the input ends at one only where nothing but
/// line ends follow): a character of its own, PC-8's arrow without -u, '?'
/// with it.
inline constexpr char ctrl_z = 0x1a;

/// What a byte is to the wrap. With -u a control byte other than the five
/// (DEL among them) and Ctrl-Z goes to the printer as it is and, as
/// Windows Latin 1 draws nothing for it, takes no column; without, the
/// printer's PC-8 draws every byte.
template <Encoding encoding>
Next next_of(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x20 && b != 0x7f) return Next::character;  // text, the common case, first
  if (c == '\n' || c == '\f') return Next::line_end;
  if (c == '\t' || c == '\r' || c == '\b') return Next::carriage;
  return encoding == Encoding::utf8 && c != ctrl_z ? Next::no_column : Next::character;
}

/// Text of columns columns went on a line that was not full (wraps_before
/// said it fits): the line is full when the text reached the last column.
[[gnu::always_inline]] inline void advance(LineState& line, long long columns) {
  line.column += columns;
  line.wrap_due = line.column > line.last_column;
}

// --- The field -------------------------------------------------------------

/// Before anything of a printed line: the half it goes on and, with -l,
/// its field.
template <class Out>
[[gnu::always_inline]] inline void begin_text(Out& out, LineState& line, LineNumbers& numbers) {
  out.open_half();
  if (!line.field_due) return;
  out.put_field(numbers);
  line.field_due = false;
}

// --- The PC-8 run ----------------------------------------------------------

/// With -u: the switch to a set, unless the characters just written are in it.
template <class Out>
[[gnu::always_inline]] inline void use_set(Out& out, LineState& line, SymbolSet set) {
  if (line.pc8.switches_to(set)) out.put_set(set);
}

template <class Out>
[[gnu::always_inline]] inline void end_pc8_run(Out& out, LineState& line) {
  use_set(out, line, SymbolSet::windows_latin_1);
}

/// With -u: SI after characters of a soft font, which nothing else may
/// follow in the secondary font.
template <class Out>
[[gnu::always_inline]] inline void end_soft_run(Out& out, LineState& line) {
  if (line.soft.open) out.end_soft(line.soft);
  line.soft = {};
}

/// Whichever run is open, a PC-8 one or a soft font's (never both: each
/// ends the other), ends.
template <class Out>
[[gnu::always_inline]] inline void end_runs(Out& out, LineState& line) {
  end_soft_run(out, line);
  end_pc8_run(out, line);
}

/// A run of PC-8 or soft-font characters is left open only where another
/// character may follow: before a byte from 0x80 up.
template <class Out>
[[gnu::always_inline]] inline void end_pc8_run_before(Out& out, LineState& line, char next) {
  if (!is_high(next)) end_runs(out, line);
}

// --- The line end ----------------------------------------------------------

/// A printed line ends, where it wraps or where the file's line ends. No
/// PC-8 run is open: one ends before any byte that is not a character from
/// 0x80 up, and before a wrap.
template <class Out>
[[gnu::always_inline]] inline void end_printed_line(Out& out, LineState& line, const TextRules& rules) {
  out.line_end();
  line.column = 0;
  line.wrap_due = false;
  // Without -l no field is ever due: the flag is left as it is.
  if (rules.numbered) line.field_due = true;
}

/// The wrap: the line ends before what does not fit on it, which may be a
/// character from 0x80 up after a run of PC-8 or soft-font ones: the run
/// ends first.
template <class Out>
[[gnu::always_inline]] inline void wrap(Out& out, LineState& line, const TextRules& rules) {
  if (rules.utf8) end_runs(out, line);
  end_printed_line(out, line, rules);
}

/// The file's line ends: with -l the next line's number, and the width of
/// its field.
template <class Out>
[[gnu::always_inline]] inline void end_file_line(Out& out, LineState& line, LineNumbers& numbers,
                                                 const TextRules& rules) {
  end_printed_line(out, line, rules);
  if (!rules.numbered) return;
  numbers.next_line();
  line.last_column = rules.half_last_column - numbers.width;
}

// --- The tab ---------------------------------------------------------------

/// Blanks from column to the next tab stop. A mask where it can: a division
/// per tab is a measurable share of a listing.
inline long long tab_spaces(const TextRules& rules, long long column) {
  return rules.tab_stop - (rules.tab_mask >= 0 ? column & rules.tab_mask : column % rules.tab_stop);
}

/// The blanks to the next tab stop, however far past the last column.
template <class Out>
[[gnu::always_inline]] inline void expand_tab(Out& out, LineState& line, long long spaces) {
  out.blanks(spaces);
  line.column += spaces;
}

// --- The run ---------------------------------------------------------------

/// Copies the run of ordinary bytes at text, up to what the line has room
/// for, and returns its length. The line must have room for a character
/// (wraps_before says so) and have begun.
template <Encoding encoding, class Out>
[[gnu::always_inline]] inline std::size_t put_run(Out& out, LineState& line, const char* text, const char* end) {
  const std::size_t readable = static_cast<std::size_t>(end - text);
  const std::size_t room = static_cast<std::size_t>(line.last_column + 1 - line.column);
  const std::size_t n = out.template copy_run<encoding>(text, std::min(readable, room), readable);
  advance(line, static_cast<long long>(n));
  return n;
}

// --- The character ---------------------------------------------------------

/// With -u, the character whose sequence starts at text, a byte from 0x80
/// up, and the bytes it takes (0: the block's end cuts the sequence, which
/// the next block completes); more: the file may hold more bytes than end.
[[gnu::always_inline]] inline Decoded read_character(const char* text, const char* end, bool more) {
  return decode_utf8(reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(end), more);
}

/// The columns a character of the text takes: every one of the printer's
/// fixed-pitch font takes one.
constexpr long long character_width(PrinterCharacter) { return 1; }

/// A character in its set, in width columns (0 for one that takes none,
/// which leaves a full line full). The line must have room for it
/// (wraps_before says so) and have begun.
template <class Out>
[[gnu::always_inline]] inline void put_character(Out& out, LineState& line, PrinterCharacter printed,
                                                 long long width) {
  end_soft_run(out, line);
  use_set(out, line, printed.set);
  out.put(static_cast<char>(printed.byte));
  if (width > 0) advance(line, width);
}

/// With -u, a character neither resident set holds, as SoftFonts placed it:
/// the columns it takes on this line. A mark stands over the character
/// before it, taking none, but with nothing before it on the line it takes
/// a column of its own.
inline SoftCharacter on_line(SoftCharacter placed, const LineState& line) {
  const bool mark = placed.kind == SoftCharacter::Kind::glyph && placed.glyph.columns == 0;
  if (mark && line.column == 0) placed.glyph.columns = 1;
  return placed;
}

/// Whether a character that on_line placed waits for a wrap: a mark (no
/// column) stays on a full line, as a zero-width character does.
inline bool wraps_before(const LineState& line, const SoftCharacter& placed) {
  const long long width = placed.columns();
  return width > 0 && wraps_before(line, Next::character, width);
}

/// The character in its soft font, its blanks or '?' (put_placed writes the
/// downloads it needs first, as bytes of the whole job), after the end of a
/// PC-8 run. The line must have room for it and have begun.
template <class Out>
void put_soft_character(Out& out, LineState& line, const SoftCharacter& placed) {
  if (placed.kind == SoftCharacter::Kind::nothing) return;
  end_pc8_run(out, line);
  out.put_placed(line.soft, placed);
  if (placed.columns() > 0) advance(line, placed.columns());
}

// --- The carriage ----------------------------------------------------------

/// A CR, written as it is, takes the column back to 0. With -l the carriage
/// never goes back into the field: blanks take it to the text's first column.
template <class Out>
void carriage_return(Out& out, LineState& line, const LineNumbers& numbers, const TextRules& rules) {
  out.put('\r');
  if (rules.numbered) out.field_blanks(numbers.width);
  line.column = 0;
}

/// A backspace, written as it is, takes the column back one place; with -l
/// one at the text's first column is left out.
template <class Out>
void backspace(Out& out, LineState& line, const TextRules& rules) {
  if (rules.numbered && line.column == 0) return;
  out.put('\b');
  if (line.column > 0) --line.column;
}

// --- The shown control byte ----------------------------------------------

/// A control byte that must not reach the printer as one (the ESC of a
/// universal exit) prints as a character of one column: its PC-8 picture,
/// or with -u, where Windows Latin 1 has none, '?'. The line must have room
/// for it and have begun.
template <class Out>
void put_shown_control(Out& out, LineState& line, const TextRules& rules, char c) {
  if (rules.utf8) {
    put_character(out, line, {SymbolSet::windows_latin_1, '?'}, 1);
    return;
  }
  out.put_picture(c);
  advance(line, 1);
}

// --- The two Outs ----------------------------------------------------------

/// Straight into the stream's buffer, which has room for a whole line;
/// Scan is the kernel that copies the runs.
template <class Scan>
struct DirectOut {
  /// The most blanks of one store.
  static constexpr long long most_blanks = 16;

  char* dest;
  int line_no;  ///< of the half, which takes every line end the loop makes

  void open_half() {}
  void put(char c) { *dest++ = c; }
  void put_set(SymbolSet set) { dest = put_set_switch(dest, set); }
  void end_soft(SoftRun&) { dest = put_shift_in(dest); }
  /// Only a glyph that SoftFonts::drawn_glyph gave: it needs no download.
  void put_placed(SoftRun& run, const SoftCharacter& placed) { dest = put_soft_character(dest, run, placed.glyph); }
  void line_end() {
    dest = put_line_end(dest);
    ++line_no;
  }
  void put_field(LineNumbers& numbers) { dest = numbers.put_next_field(dest); }
  /// At most most_blanks, in one store of as many (the unused ones are
  /// overwritten later) rather than a call to fill exactly n.
  void blanks(long long n) {
    std::memset(dest, ' ', most_blanks);
    dest += n;
  }
  void field_blanks(long long n) { blanks(n); }
  template <Encoding encoding>
  std::size_t copy_run(const char* text, std::size_t limit, std::size_t readable) {
    std::size_t n = Scan::template copy_run<encoding>(dest, text, limit, readable);
    dest += n;
    return n;
  }
};

/// Through the layout: the half opens and closes as the lines come, and
/// the text's style pauses for whatever the layout writes.
struct LayoutOut {
  Layout& layout;
  StyleCursor& styles;

  void open_half() {
    if (layout.sheet.half == Half::open) return;
    styles.pause(layout.out);
    open_next_half(layout);
  }
  void put(char c) {
    styles.show(layout.out);
    kesto::put(layout.out, c);
  }
  void put_picture(char c) {
    styles.show(layout.out);
    put_control_picture(layout.out, c);
  }
  void put_set(SymbolSet set) { kesto::put(layout.out, select_set(set)); }
  void end_soft(SoftRun& run) { kesto::end_soft_run(layout.out, run); }
  void put_placed(SoftRun& run, const SoftCharacter& placed) {
    styles.show(layout.out);
    kesto::put_placed(layout.out, *layout.fonts, run, placed);
  }
  void line_end() {
    styles.pause(layout.out);
    new_line(layout);
  }
  void put_field(LineNumbers& numbers) {
    styles.pause(layout.out);
    kesto::put(layout.out, numbers.next_field());
  }
  void blanks(long long n) {
    styles.show(layout.out);
    put_repeated(layout.out, ' ', static_cast<long>(n));
  }
  /// Blanks over the field, which stays regular.
  void field_blanks(long long n) {
    styles.pause(layout.out);
    put_repeated(layout.out, ' ', static_cast<long>(n));
  }
  template <Encoding encoding>
  std::size_t copy_run(const char* text, std::size_t limit, std::size_t readable) {
    styles.show(layout.out);
    char* dest = room_for(layout.out, limit + copy_slack);
    std::size_t n = WordScan::copy_run<encoding>(dest, text, limit, readable);
    layout.out.used += n;
    return n;
  }
};

}  // namespace kesto
