// The text printer works on whole blocks of delivered bytes: runs of
// ordinary characters go out in one copy, and only TAB, LF, FF, CR and BS,
// and the wrap point, need a decision.
#include "printers/text_printer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kesto {
namespace {

constexpr std::size_t block_size = 64 * 1024;

struct SpecialBytes {
  bool table[256] = {};
  constexpr SpecialBytes() {
    for (unsigned char c : {'\t', '\n', '\f', '\r', '\b'}) table[c] = true;
  }
};
constexpr SpecialBytes special;

bool is_special(char c) { return special.table[static_cast<unsigned char>(c)]; }

uint64_t load_word(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Sets the high bit of every byte of a little-endian word that lies below 14.
// A borrow runs only upwards from a true hit, so the lowest flag is exact.
uint64_t below_14(uint64_t word) {
  constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  return (word - 14 * ones) & ~word & highs;
}

// The first TAB, LF, FF, CR or BS in [p, end), or end. This scan is where a
// listing spends most of its time. All five lie below 14, so whole words are
// tested at once, two a step while nothing is found (measured faster on
// source lines); the few other bytes that low in a text are stepped over.
const char* find_special(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 16 && (below_14(load_word(p)) | below_14(load_word(p + 8))) == 0) p += 16;
    while (end - p >= 8) {
      uint64_t flags = below_14(load_word(p));
      if (flags == 0) {
        p += 8;
        continue;
      }
      p += std::countr_zero(flags) / 8;
      if (is_special(*p)) return p;
      ++p;
    }
  }
  while (p < end && !is_special(*p)) ++p;
  return p;
}

// Copies the ordinary bytes of [text, stop) straight into dest, testing them
// on the way: 16 bytes are stored before they are looked at, and only those
// taken count, so a run needs no second pass to copy it. Every load stays
// below end, so the copy ends short of stop when fewer than 16 bytes remain;
// dest needs room for the run and 16 bytes more. Returns where it ended.
const char* copy_ordinary(char* dest, const char* text, const char* stop, const char* end) {
  if constexpr (std::endian::native != std::endian::little) return text;
  const char* p = text;
  while (p < stop && end - p >= 16) {
    uint64_t low = load_word(p), high = load_word(p + 8);
    char* d = dest + (p - text);
    std::memcpy(d, &low, sizeof low);
    std::memcpy(d + 8, &high, sizeof high);
    uint64_t low_flags = below_14(low), high_flags = below_14(high);
    if ((low_flags | high_flags) == 0) {
      p += 16;
      continue;
    }
    p += low_flags != 0 ? std::countr_zero(low_flags) / 8 : 8 + std::countr_zero(high_flags) / 8;
    if (p >= stop || is_special(*p)) break;
    ++p;  // a low byte that is not special, already copied
  }
  return p < stop ? p : stop;
}

struct TextState {
  Layout& layout;
  long long column = 0;  // tabs can carry it far past the wrap point
  long long tab_stop;    // magnitude of the tab spacing
  long long tab_mask;    // tab_stop - 1 when that is a power of two, else -1
  // The last column was just filled: the line wraps before the next byte,
  // unless that byte is a line end or a form feed, which end it themselves.
  bool wrap_due = false;
};

// Blanks from column to the next tab stop. A mask where it can: a division
// per tab is a measurable share of a listing.
long long tab_spaces(const TextState& s, long long column) {
  return s.tab_stop - (s.tab_mask >= 0 ? column & s.tab_mask : column % s.tab_stop);
}

void expand_tab(TextState& s) {
  long long spaces = tab_spaces(s, s.column);
  put_repeated(s.layout.out, ' ', static_cast<long>(spaces));
  s.column += spaces;
}

// Writes ordinary bytes from text up to end; returns where it stopped.
const char* put_ordinary_run(TextState& s, const char* text, const char* end) {
  const int max_column = s.layout.settings.max_column;
  // A tab may have left the line beyond its last column: the character
  // starts a new line rather than being lost past the right margin.
  if (s.column > max_column) {
    new_line(s.layout);
    s.column = 0;
  }
  open_half(s.layout);
  long long room = max_column + 1 - s.column;
  const char* stop = end - text > room ? text + room : end;
  const char* p = find_special(text, stop);
  put(s.layout.out, text, static_cast<std::size_t>(p - text));
  s.column += p - text;
  s.wrap_due = s.column > max_column;
  return p;
}

// The bulk of a listing, with its state held in locals: runs of ordinary
// bytes, short tabs, the line ends that do not close the half and the wraps
// before a next character, while the output buffer has room for a whole
// line. Returns at anything else, which print_next decides. Only for an open
// half.
const char* print_plain_lines(TextState& s, const char* text, const char* end) {
  Layout& layout = s.layout;
  OutputStream& out = layout.out;
  const long long max_column = layout.settings.max_column;
  const int lines_per_half = layout.settings.lines_per_half;
  // A line, the 16 bytes copy_ordinary and a tab store past it, and CR LF.
  const std::size_t line_room = static_cast<std::size_t>(max_column + 1) + 16 + 2;
  if (out.buffer.size() - out.used < line_room) return text;
  char* dest = out.buffer.data() + out.used;
  char* const dest_limit = out.buffer.data() + (out.buffer.size() - line_room);
  long long column = s.column;
  int line_no = layout.sheet.line_no;
  bool wrap_due = s.wrap_due;
  while (dest <= dest_limit) {
    if (!wrap_due) {
      if (column > max_column) break;  // a tab past the last column
      const char* stop = text + std::min<long long>(end - text, max_column + 1 - column);
      const char* p = copy_ordinary(dest, text, stop, end);
      dest += p - text;
      column += p - text;
      text = p;
      wrap_due = column > max_column;
      if (!wrap_due) {
        if (p == stop) break;  // the end of the block
        if (*p == '\t') {
          long long spaces = tab_spaces(s, column);
          if (spaces > 16) break;
          std::memset(dest, ' ', 16);
          dest += spaces;
          column += spaces;
          ++text;
          continue;
        }
        if (*p != '\n' || line_no >= lines_per_half) break;
        ++text;
      }
    }
    if (wrap_due) {
      // A line end right after the last column is the wrap itself; the end
      // of the block, a form feed, or a wrap that would close the half is
      // decided outside.
      if (text == end || *text == '\f' || line_no >= lines_per_half) break;
      if (*text == '\n') ++text;
      wrap_due = false;
    }
    std::memcpy(dest, "\r\n", 2);
    dest += 2;
    ++line_no;
    column = 0;
  }
  out.used = static_cast<std::size_t>(dest - out.buffer.data());
  s.column = column;
  s.wrap_due = wrap_due;
  layout.sheet.line_no = wrap16(line_no);
  return text;
}

// The byte at text, or a run of ordinary bytes from it; returns where the
// next decision starts. The column follows the carriage: a CR takes it back
// to 0 and a backspace one place, both written as they are.
const char* print_next(TextState& s, const char* text, const char* end) {
  Layout& layout = s.layout;
  const char c = *text;
  if (s.wrap_due) {
    s.wrap_due = false;
    s.column = 0;
    if (c != '\n' && c != '\f') new_line(layout);
  }
  switch (c) {
    case '\n':
      new_line(layout);
      s.column = 0;
      return text + 1;
    case '\f':
      next_half(layout);
      s.column = 0;
      return text + 1;
    case '\t':
      open_half(layout);
      expand_tab(s);
      return text + 1;
    case '\r':
      open_half(layout);
      put(layout.out, '\r');
      s.column = 0;
      return text + 1;
    case '\b':
      open_half(layout);
      put(layout.out, '\b');
      if (s.column > 0) --s.column;
      return text + 1;
    default:
      return put_ordinary_run(s, text, end);
  }
}

void print_block(TextState& s, const char* text, const char* end) {
  while (text < end) {
    if (s.layout.sheet.half == Half::open) {
      text = print_plain_lines(s, text, end);
      if (text == end) break;
    }
    text = print_next(s, text, end);
  }
}

}  // namespace

void print_text_file(Layout& layout, const FileNames& file, TextInput& input) {
  start_file(layout, file);
  int tab_size = layout.settings.tab_size;
  long long tab_stop = std::abs(tab_size);
  TextState state{layout, 0, tab_stop,
                  std::has_single_bit(static_cast<unsigned long long>(tab_stop)) ? tab_stop - 1 : -1, false};
  auto block = std::make_unique_for_overwrite<char[]>(block_size);
  long n;
  while ((n = text_read(input, block.get(), block_size)) > 0) print_block(state, block.get(), block.get() + n);
  // A wrap still due is not made: the end of the file ends the line.
  end_file(layout, FileKind::text);
}

}  // namespace kesto
