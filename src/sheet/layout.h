// SPDX-License-Identifier: MIT
// The two-up sheet: lines fill a half, two halves make a sheet, and every
// sheet ends with the divider and a form feed.
#pragma once

#include <cstdint>

#include "base/output_stream.h"
#include "base/pcl.h"
#include "base/settings.h"
#include "base/soft_fonts.h"
#include "sheet/footer.h"
#include "sheet/half_change.h"
#include "sheet/index_tab.h"
#include "sheet/sheet_count.h"
#include "sheet/sheet_range.h"
#include "sheet/stamp_clock.h"

namespace kesto {

/// Whether the half page_no is still being filled. A closed half has its
/// stamp; the next one is opened only when the file has more to print, so
/// that a file never ends with a half or a sheet that holds nothing of it.
enum class Half : uint8_t {
  open,    ///< being filled
  filled,  ///< closed by the line end that filled it; a form feed next ends nothing more
  ended,   ///< closed by a form feed
};

/// Where the layout stands within the current file.
struct SheetState {
  int16_t line_no = 0;  ///< line ends counted in the current half
  int64_t page_no = 1;  ///< the half's number in the file: odd left, even right; it never wraps
  Half half = Half::open;
};

inline bool in_left_half(const SheetState& s) { return (s.page_no & 1) != 0; }

/// What the layout works on: the job's settings, output and stamp clock,
/// the index tab's place across files, and the file being printed.
struct Layout {
  Layout(const Settings& settings, OutputStream& out, StampClock& clock)
      : settings(settings), out(out), clock(clock) {}
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  const Settings& settings;
  OutputStream& out;
  StampClock& clock;
  TabPlace tab;
  SheetState sheet;
  FileNames file;
  StampBytes stamp;  ///< the stamps' bytes; the name's when a file starts
  HalfChangeBytes changes;  ///< made when the first file starts
  SheetCount count;  ///< the whole job's sheets and leaves
  RangeState range;  ///< the sheets that reach the output
  /// With -u, the job's soft fonts, for the characters neither resident set
  /// holds; without them (and without -u) those print as '?'.
  SoftFonts* fonts = nullptr;
};

/// How a file's last sheet gets its index tab when the file ends in a left
/// half: a text file's does, a screen file's does not.
enum class FileKind { text, screen };

/// Puts the layout at row 0 of the left half of a new sheet, page 1.
void start_file(Layout& layout, FileNames file);
/// Moves on as a form feed asks: closes the current half, unless the line
/// end before it just did; the next half opens when there is more to print.
void next_half(Layout& layout);
/// Closes the last half that was opened and ejects the last sheet.
void end_file(Layout& layout, FileKind kind);

/// Writes the stamp of the current half and closes it.
void close_half(Layout& layout, Half how);
/// Opens the half after a closed one: the right half's margins, or the end
/// of the sheet and the next sheet's left half.
void open_next_half(Layout& layout);

/// Called before anything of the file is written: a closed half is followed
/// by the next one only now.
inline void open_half(Layout& layout) {
  if (layout.sheet.half != Half::open) open_next_half(layout);
}

/// Whether a half that holds line_no line ends takes one more; a full one
/// is closed by it instead. In int, so that a half of 32767 lines still ends.
constexpr bool takes_line_end(int line_no, int lines_per_half) { return line_no < lines_per_half; }

/// Ends the current output line, or the half when it is full. Inline: the
/// text printer calls it for every line of a listing.
inline void new_line(Layout& layout) {
  open_half(layout);
  if (!takes_line_end(layout.sheet.line_no, layout.settings.lines_per_half)) {
    close_half(layout, Half::filled);
    return;
  }
  layout.sheet.line_no = wrap16(layout.sheet.line_no + 1);
  put_line_end(layout.out);
}

}  // namespace kesto
