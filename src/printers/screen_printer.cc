// SPDX-License-Identifier: MIT
// Each screen gets a heading, its numbered lines and two empty lines; the
// layout moves on to the next half wherever a half fills up. With -u each
// line is read as UTF-8 on its own, and the records keep their bytes. A
// control byte (below 0x20) of a line prints as a blank.
#include "printers/screen_printer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "printers/style_cursor.h"

namespace kesto {
namespace {

constexpr std::size_t record_size = 64;
constexpr int lines_per_screen = 16;

void put_formatted_number(OutputStream& out, const char* format, int value) {
  char text[32];
  int n = std::snprintf(text, sizeof text, format, value);
  put(out, text, static_cast<std::size_t>(n));
}

// With -u, the file's byte-order mark is not shown; its line keeps the
// rest of its record.
std::size_t mark_length(const Layout& layout, const char* record, long n, int screen) {
  if (screen != 0 || text_encoding(layout.settings) != Encoding::utf8 || n < 3) return 0;
  return std::memcmp(record, byte_order_mark, sizeof byte_order_mark) == 0 ? sizeof byte_order_mark : 0;
}

// A byte below 0x20 prints as a blank, so that no line end, form feed or
// escape in a record moves the carriage: the line keeps its 64 columns.
void put_bytes(OutputStream& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t n = 0;
    while (at + n < text.size() && static_cast<unsigned char>(text[at + n]) >= 0x20) ++n;
    put(out, text.data() + at, n);
    at += n;
    if (at < text.size()) {
      put(out, ' ');
      ++at;
    }
  }
}

void put_text(Layout& layout, std::string_view text) {
  if (text_encoding(layout.settings) == Encoding::utf8)
    put_utf8_line(layout.out, text, layout.fonts);
  else
    put_bytes(layout.out, text);
}

// The stretches between the changes, each in its style; the line's number
// before them and the line end after them stay regular.
void put_styled_text(Layout& layout, std::string_view text, std::span<const StyleChange> changes) {
  StyleCursor cursor;
  cursor.start_line(changes);
  for (std::size_t at = 0; at < text.size();) {
    cursor.reach(layout.out, static_cast<uint32_t>(at));
    std::size_t end = std::min<std::size_t>(cursor.next_change(), text.size());
    put_text(layout, text.substr(at, end - at));
    at = end;
  }
  cursor.pause(layout.out);
}

}  // namespace

void print_screen_line(Layout& layout, const char* record, std::size_t length, int line, Highlighter* highlighter) {
  open_half(layout);
  put_formatted_number(layout.out, "   %2d: ", line);
  // A record shows its bytes up to the first NUL; a short record shows only
  // what it delivered.
  const void* nul = std::memchr(record, '\0', length);
  if (nul != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(nul) - record);
  std::string_view text(record, length);
  if (highlighter != nullptr)
    put_styled_text(layout, text, highlighter->styles_of_line(text));
  else
    put_text(layout, text);
  new_line(layout);
}

bool print_screen(Layout& layout, TextInput& input, int screen, Highlighter* highlighter) {
  char record[record_size];
  long n = text_read(input, record, record_size);
  if (n <= 0) return true;
  open_half(layout);
  put_formatted_number(layout.out, "       Screen %d", screen);
  new_line(layout);
  std::size_t mark = mark_length(layout, record, n, screen);
  print_screen_line(layout, record + mark, static_cast<std::size_t>(n) - mark, 0, highlighter);
  for (int line = 1; line < lines_per_screen; ++line) {
    n = text_read(input, record, record_size);
    if (n > 0) print_screen_line(layout, record, static_cast<std::size_t>(n), line, highlighter);
  }
  new_line(layout);
  new_line(layout);
  return false;
}

void print_screen_file(Layout& layout, const FileNames& file, TextInput& input, Highlighter* highlighter) {
  start_file(layout, file);
  // After a failed write the job is lost: the file is read no further.
  for (int screen = 0; !output_failed(layout.out) && !print_screen(layout, input, screen, highlighter); ++screen) {
  }
  end_file(layout, FileKind::screen);
}

}  // namespace kesto
