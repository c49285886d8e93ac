// SPDX-License-Identifier: MIT
// A line's style changes followed while a printer writes the line: the
// printer asks where the next change falls (the bytes before it go out as
// one run), reaches each byte's style before writing it, and keeps the
// layout's own text (stamps, tabs, the divider, line numbers) regular.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "base/output_stream.h"
#include "base/pcl.h"
#include "printers/highlighter.h"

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
  }
  /// The offset of the next change not yet reached, or no_change.
  uint32_t next_change() const { return next_ < changes_.size() ? changes_[next_].offset : no_change; }
  /// Before the byte at offset is written: the style it prints in.
  void reach(OutputStream& out, uint32_t offset) {
    while (next_ < changes_.size() && changes_[next_].offset <= offset) line_style_ = changes_[next_++].style;
    show(out, line_style_);
  }
  /// Back to regular: before every call into the layout (new_line,
  /// next_half, open_half, end_file), which may print a stamp, a tab or a
  /// line number, and at the line's end. The next reach shows the line's
  /// style again.
  void pause(OutputStream& out) { show(out, TextStyle::regular); }

 private:
  void show(OutputStream& out, TextStyle style) {
    put_text_style(out, printed_, style);
    printed_ = style;
  }

  std::span<const StyleChange> changes_;
  std::size_t next_ = 0;
  TextStyle line_style_ = TextStyle::regular;  ///< the style due at the bytes reached
  TextStyle printed_ = TextStyle::regular;     ///< the style the printer is in
};

}  // namespace kesto
