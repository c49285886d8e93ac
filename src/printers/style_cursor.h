// SPDX-License-Identifier: MIT
// The style a printer's text is due in, followed while the printer writes
// it: a line's style changes (-e), which the printer asks where the next
// falls (the bytes before it go out as one run) and reaches before each
// byte, and the bold and underline a text file's own terminal sequences
// set. The layout's own text (stamps, tabs, the divider, line numbers)
// stays regular: the printer pauses the style before it.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "base/output_stream.h"
#include "base/pcl.h"
#include "printers/highlighter.h"
#include "printers/terminal_sequences.h"

namespace kesto {

class StyleCursor {
 public:
  static constexpr uint32_t no_change = std::numeric_limits<uint32_t>::max();

  /// A new line, with its changes from Highlighter::styles_of_line: it
  /// starts regular, and nothing is written yet.
  void start_line(std::span<const StyleChange> changes) {
    changes_ = changes;
    next_ = 0;
    line_style_ = TextStyle::regular;
    due_ = due();
  }
  /// The offset of the next change not yet reached, or no_change.
  uint32_t next_change() const { return next_ < changes_.size() ? changes_[next_].offset : no_change; }
  /// The line's style from the byte at offset on is due; nothing is written.
  void move_to(uint32_t offset) {
    while (next_ < changes_.size() && changes_[next_].offset <= offset) line_style_ = changes_[next_++].style;
    due_ = due();
  }
  /// The file's own terminal sequences ask for this from here on.
  void set_terminal(TerminalStyle style) {
    terminal_ = style;
    due_ = due();
  }
  /// Before a byte of the text is written: the printer in the style due.
  void show(OutputStream& out) { set(out, due_); }
  /// Before the byte at offset is written: the style it prints in.
  void reach(OutputStream& out, uint32_t offset) {
    move_to(offset);
    show(out);
  }
  /// Back to regular: before every call into the layout (new_line,
  /// next_half, open_half, end_file), which may print a stamp, a tab or a
  /// line number, and at the line's end. The next show or reach shows the
  /// style due again.
  void pause(OutputStream& out) { set(out, {}); }
  /// Nothing but regular text is due, and the printer is in it.
  bool plain() const { return printed_ == FontStyle{} && due_ == FontStyle{}; }

 private:
  FontStyle due() const {
    return {.bold = line_style_ == TextStyle::bold || terminal_.bold,
            .italic = line_style_ == TextStyle::italic,
            .underline = terminal_.underline};
  }
  // Inline up to the test: most calls find the printer in the style.
  void set(OutputStream& out, FontStyle style) {
    if (style == printed_) return;
    put_font_style(out, printed_, style);
    printed_ = style;
  }

  std::span<const StyleChange> changes_;
  std::size_t next_ = 0;
  TextStyle line_style_ = TextStyle::regular;  ///< the line's style at the bytes reached
  TerminalStyle terminal_;
  FontStyle due_;      ///< the line's and the terminal's together
  FontStyle printed_;  ///< the style the printer is in
};

}  // namespace kesto
