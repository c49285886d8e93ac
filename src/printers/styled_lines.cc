// SPDX-License-Identifier: MIT
// See styled_lines.h.
#include "printers/styled_lines.h"

#include <cstring>

namespace kesto {

StyledLines::StyledLines(TextInput& input, Highlighter& highlighter)
    : input_(input),
      highlighter_(highlighter),
      cap_(highlighter.line_cap()),
      capacity_(2 * cap_),
      buffer_(new char[capacity_]) {}

StyledLines::Piece StyledLines::next() {
  for (;;) {
    std::size_t have = end_ - begin_;
    const void* lf = have > 0 ? std::memchr(buffer_.get() + begin_, '\n', have) : nullptr;
    if (lf != nullptr) return line_up_to(static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.get()) + 1, true);
    if (at_end_) return have > 0 ? line_up_to(end_, true) : Piece{};
    if (have >= cap_) return line_up_to(end_, false);
    refill();
  }
}

// The bytes from begin_ to end; only a line's first piece is styled.
StyledLines::Piece StyledLines::line_up_to(std::size_t end, bool ends_line) {
  std::string_view bytes(buffer_.get() + begin_, end - begin_);
  std::string_view text = bytes;
  if (ends_line && !text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::span<const StyleChange> styles;
  if (!inside_line_) styles = highlighter_.styles_of_line(text);
  inside_line_ = !ends_line;
  begin_ = end;
  return {bytes, styles, ends_line};
}

void StyledLines::refill() {
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  long n = text_read(input_, buffer_.get() + end_, capacity_ - end_);
  if (n <= 0)
    at_end_ = true;
  else
    end_ += static_cast<std::size_t>(n);
}

}  // namespace kesto
