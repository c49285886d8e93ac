// SPDX-License-Identifier: MIT
// See styled_lines.h.
#include "printers/styled_lines.h"

#include <cstring>

#include "base/nfc.h"

namespace kesto {
namespace {

// The most bytes a printer leaves of a piece: a segment of marks.
constexpr std::size_t most_kept = 4 * segment_limit;

}  // namespace

StyledLines::StyledLines(TextInput& input, Highlighter& highlighter)
    : input_(input),
      highlighter_(highlighter),
      cap_(highlighter.line_cap()),
      capacity_(2 * cap_),
      // And room past it for a piece that its printer left whole.
      buffer_(new char[1 + capacity_ + most_kept]),
      data_(buffer_.get() + 1) {
  data_[-1] = '\0';
}

StyledLines::Piece StyledLines::next() {
  for (;;) {
    std::size_t have = end_ - begin_;
    const void* lf = have > 0 ? std::memchr(data_ + begin_, '\n', have) : nullptr;
    if (lf != nullptr) return line_up_to(static_cast<std::size_t>(static_cast<const char*>(lf) - data_) + 1, true);
    if (at_end_) return have > 0 ? line_up_to(end_, true) : Piece{};
    // A piece that its printer left whole comes again only with more.
    if (have >= cap_ && have > kept_) return line_up_to(end_, false);
    refill();
  }
}

// The bytes from begin_ to end; only a line's first piece is styled.
StyledLines::Piece StyledLines::line_up_to(std::size_t end, bool ends_line) {
  std::string_view bytes(data_ + begin_, end - begin_);
  std::string_view text = bytes;
  if (ends_line && !text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::span<const StyleChange> styles;
  if (!inside_line_) styles = highlighter_.styles_of_line(text);
  inside_line_ = !ends_line;
  begin_ = end;
  kept_ = 0;
  return {bytes, styles, ends_line};
}

void StyledLines::refill() {
  const char before = data_[static_cast<std::ptrdiff_t>(begin_) - 1];
  std::memmove(data_, data_ + begin_, end_ - begin_);
  data_[-1] = before;
  end_ -= begin_;
  begin_ = 0;
  const std::size_t room = end_ < capacity_ ? capacity_ : capacity_ + most_kept;
  long n = text_read(input_, data_ + end_, room - end_);
  if (n <= 0)
    at_end_ = true;
  else
    end_ += static_cast<std::size_t>(n);
}

}  // namespace kesto
