// SPDX-License-Identifier: MIT
// The text printer works on whole blocks of delivered bytes: runs of
// ordinary characters go out in one copy, and only TAB, LF, FF, CR and BS,
// and the wrap point, need a decision. With -u so do the other control
// bytes and every byte from 0x80 up, which starts a character of its own;
// the runs of plain ASCII between them are copied as fast. With -l every
// printed line starts with its field, and the columns count from the text.
#include "printers/text_printer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/pcl.h"
#include "base/utf8.h"
#include "printers/line_numbers.h"
#include "printers/special_scan.h"

namespace kesto {
namespace {

constexpr std::size_t block_size = 64 * 1024;

constexpr bool utf8_text(Encoding encoding) { return encoding == Encoding::utf8; }

bool is_high(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// With -u, a control byte other than the five goes to the printer as it is
// and, as Windows Latin 1 draws nothing for it, takes no column.
bool is_zero_width(char c) {
  return (static_cast<unsigned char>(c) < 0x20 && !ends_run<Encoding::bytes>(c)) || c == 0x7f;
}

const unsigned char* bytes_of(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

struct TextState;
// The bulk of a listing (print_plain_lines), compiled for the kernel chosen.
using PlainLines = const char* (*)(TextState&, const char*, const char*);

struct TextState {
  Layout& layout;
  long long column = 0;  // of the text; tabs can carry it far past the wrap point
  long long tab_stop;    // magnitude of the tab spacing
  long long tab_mask;    // tab_stop - 1 when that is a power of two, else -1
  // The text's last column on this line: the half's, less the field's.
  long long last_column = 0;
  // The last column was just filled: the line wraps before the next byte,
  // unless that byte is a line end or a form feed, which end it themselves.
  bool wrap_due = false;
  // With -u: the PC-8 characters just written, whose run is still open,
  // and whether the file may hold more bytes than the block.
  Pc8Run pc8{};
  bool more = true;
  // With -l: the printed line has no field yet. A field is written with
  // the first byte of the line that is no form feed, so a line that a
  // form feed moves to the next half has its number there.
  bool numbered = false;
  bool field_due = false;
  LineNumbers lines{};
  PlainLines plain_lines = nullptr;
};

long long last_column_of(const TextState& s) {
  return s.layout.settings.max_column - (s.numbered ? s.lines.width : 0);
}

// Before anything of a printed line: the half it goes on and, with -l,
// its field.
void begin_text(TextState& s) {
  open_half(s.layout);
  if (!s.field_due) return;
  put(s.layout.out, s.lines.next_field());
  s.field_due = false;
}

// A printed line ends: the line wraps, or the file's line ends.
void end_printed_line(TextState& s) {
  new_line(s.layout);
  s.column = 0;
  s.field_due = s.numbered;
}

void end_file_line(TextState& s) {
  end_printed_line(s);
  if (!s.numbered) return;
  s.lines.next_line();
  s.last_column = last_column_of(s);
}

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
template <Encoding encoding>
const char* put_ordinary_run(TextState& s, const char* text, const char* end) {
  const long long max_column = s.last_column;
  // A tab may have left the line beyond its last column: the character
  // starts a new line rather than being lost past the right margin.
  if (s.column > max_column) end_printed_line(s);
  begin_text(s);
  long long room = max_column + 1 - s.column;
  const char* stop = end - text > room ? text + room : end;
  const char* p = text + WordScan::run_length<encoding>(text, static_cast<std::size_t>(stop - text));
  put(s.layout.out, text, static_cast<std::size_t>(p - text));
  s.column += p - text;
  s.wrap_due = s.column > max_column;
  return p;
}

// With -u, the character whose sequence starts at text, in one column;
// returns text itself when the end of the block cuts the sequence, which
// the next block completes.
const char* put_decoded(TextState& s, const char* text, const char* end) {
  Decoded d = decode_utf8(bytes_of(text), bytes_of(end), s.more);
  if (d.length == 0) return text;
  Layout& layout = s.layout;
  if (s.wrap_due || s.column > s.last_column) {
    end_pc8_run(layout.out, s.pc8);
    end_printed_line(s);
    s.wrap_due = false;
  }
  begin_text(s);
  put_character(layout.out, s.pc8, d.character);
  s.wrap_due = ++s.column > s.last_column;
  return text + d.length;
}

char* put_sequence(char* dest, std::string_view sequence) {
  std::memcpy(dest, sequence.data(), sequence.size());
  return dest + sequence.size();
}

// The bulk of a listing, with its state held in locals: runs of ordinary
// bytes, short tabs, the line ends that do not close the half and the wraps
// before a next character, while the output buffer has room for a whole
// line. Returns at anything else, which print_next decides. Only for an open
// half. With -u also the characters from 0x80 up, each in its set; with -l
// (numbered, which the listing without it need not test) the fields. Scan
// is the kernel that copies the runs (special_scan.h); the callers below
// compile this whole loop once for each.
template <Encoding encoding, bool numbered, class Scan>
inline const char* plain_lines(TextState& s, const char* text, const char* end) {
  Layout& layout = s.layout;
  OutputStream& out = layout.out;
  const int lines_per_half = layout.settings.lines_per_half;
  // A field, a line, what the kernel's copy and a tab store past it
  // (copy_slack), and CR LF; with -u a line of characters that each switch
  // the set, and one switch more before and after.
  const long long half_last_column = layout.settings.max_column;
  const std::size_t half_width = static_cast<std::size_t>(half_last_column + 1);
  const std::size_t line_room =
      LineNumbers::most_bytes + copy_slack + 2 +
      (utf8_text(encoding) ? half_width * (select_pc8.size() + 1) + 2 * select_pc8.size() : half_width);
  if (out.buffer.size() - out.used < line_room) return text;
  char* dest = out.buffer.data() + out.used;
  char* const dest_limit = out.buffer.data() + (out.buffer.size() - line_room);
  long long column = s.column;
  long long max_column = s.last_column;
  int line_no = layout.sheet.line_no;
  bool wrap_due = s.wrap_due;
  bool field_due = numbered && s.field_due;
  // With -l the file's line ends: the next line's number, and the width of
  // its field.
  auto next_file_line = [&] {
    if (!numbered) return;
    s.lines.next_line();
    max_column = half_last_column - s.lines.width;
  };
  // A run of PC-8 characters is left open only where another character may
  // follow: before a byte from 0x80 up, or at the end of a block.
  bool pc8_open = s.pc8.open;
  auto end_pc8_run_unless = [&](bool more_characters) {
    if (!pc8_open || more_characters) return;
    dest = put_sequence(dest, select_windows_latin_1);
    pc8_open = false;
  };
  if (utf8_text(encoding)) end_pc8_run_unless(is_high(*text));
  // A form feed moves the line, field and all, to the next half first.
  if (field_due && *text != '\f') {
    dest = s.lines.put_next_field(dest);
    field_due = false;
  }
  while (!field_due && dest <= dest_limit) {
    if (!wrap_due) {
      if (column > max_column) break;  // a tab past the last column
      const std::size_t readable = static_cast<std::size_t>(end - text);
      const std::size_t limit = std::min(readable, static_cast<std::size_t>(max_column + 1 - column));
      const std::size_t n = Scan::template copy_run<encoding>(dest, text, limit, readable);
      const char* p = text + n;
      dest += n;
      column += static_cast<long long>(n);
      text = p;
      wrap_due = column > max_column;
      if (!wrap_due) {
        if (n == readable) break;  // the end of the block
        // Most runs end at a line end.
        if (*p == '\n') {
          if (line_no >= lines_per_half) break;
          ++text;
          next_file_line();
        } else if (*p == '\t') {
          long long spaces = tab_spaces(s, column);
          if (spaces > 16) break;
          std::memset(dest, ' ', 16);
          dest += spaces;
          column += spaces;
          ++text;
          continue;
        } else if (utf8_text(encoding) && is_high(*p)) {
          // The characters up to the next ASCII byte or the end of the line.
          do {
            Decoded d = decode_utf8(bytes_of(text), bytes_of(end), s.more);
            if (d.length == 0) break;  // the next block completes it
            PrinterCharacter printed = printer_character(d.character);
            bool pc8 = printed.set == SymbolSet::pc8;
            if (pc8 != pc8_open) dest = put_sequence(dest, pc8 ? select_pc8 : select_windows_latin_1);
            pc8_open = pc8;
            *dest++ = static_cast<char>(printed.byte);
            ++column;
            text += d.length;
          } while (column <= max_column && text < end && is_high(*text));
          if (text == p) break;
          wrap_due = column > max_column;
          end_pc8_run_unless(text == end || is_high(*text));
          continue;
        } else {
          break;
        }
      }
    }
    if (wrap_due) {
      // A line end right after the last column is the wrap itself; the end
      // of the block, a form feed, or a wrap that would close the half is
      // decided outside.
      if (text == end || *text == '\f' || line_no >= lines_per_half) break;
      // A byte that takes no column leaves the line full.
      if (utf8_text(encoding) && is_zero_width(*text)) break;
      if (*text == '\n') {
        ++text;
        next_file_line();
      }
      wrap_due = false;
      if (utf8_text(encoding)) end_pc8_run_unless(false);
    }
    std::memcpy(dest, "\r\n", 2);
    dest += 2;
    ++line_no;
    column = 0;
    if constexpr (numbered) {
      // The next line's field, unless a form feed comes first or the next
      // block holds what comes.
      field_due = text == end || *text == '\f';
      if (!field_due) dest = s.lines.put_next_field(dest);
    }
  }
  out.used = static_cast<std::size_t>(dest - out.buffer.data());
  s.column = column;
  s.last_column = max_column;
  s.wrap_due = wrap_due;
  s.field_due = field_due;
  s.pc8.open = pc8_open;
  layout.sheet.line_no = wrap16(line_no);
  return text;
}

// plain_lines with the portable kernel: SSE2 on x86-64, words elsewhere.
// Flattened, so that every call of the loop is inlined as in the AVX2 one.
template <Encoding encoding, bool numbered>
[[gnu::flatten]] const char* print_plain_lines(TextState& s, const char* text, const char* end) {
#if KESTO_SSE2_SCAN
  return plain_lines<encoding, numbered, Sse2Scan>(s, text, end);
#else
  return plain_lines<encoding, numbered, WordScan>(s, text, end);
#endif
}

#if KESTO_AVX2_SCAN
// The same loop compiled for AVX2, with the AVX2 kernel inlined into it: a
// call per run would cost a listing more than the wider vectors save.
template <Encoding encoding, bool numbered>
[[gnu::target("avx2"), gnu::flatten]] const char* print_plain_lines_avx2(TextState& s, const char* text,
                                                                         const char* end) {
  return plain_lines<encoding, numbered, Avx2Scan>(s, text, end);
}
#endif

template <Encoding encoding>
PlainLines choose_plain_lines(bool numbered, ScanKernel kernel) {
#if KESTO_AVX2_SCAN
  if (kernel == ScanKernel::avx2)
    return numbered ? print_plain_lines_avx2<encoding, true> : print_plain_lines_avx2<encoding, false>;
#endif
  (void)kernel;
  return numbered ? print_plain_lines<encoding, true> : print_plain_lines<encoding, false>;
}

// The byte at text, or a run of ordinary bytes from it; returns where the
// next decision starts. The column follows the carriage: a CR takes it back
// to 0 and a backspace one place, both written as they are. With -l the
// carriage never goes back into the field: blanks after a CR take it to the
// text's first column, and a backspace there is left out. With -u a
// character from 0x80 up prints in its set, and a run of PC-8 ones ends
// before anything else.
template <Encoding encoding>
const char* print_next(TextState& s, const char* text, const char* end) {
  Layout& layout = s.layout;
  const char c = *text;
  if constexpr (utf8_text(encoding)) {
    if (is_high(c)) return put_decoded(s, text, end);
    end_pc8_run(layout.out, s.pc8);
    if (is_zero_width(c)) {
      begin_text(s);
      put(layout.out, c);
      return text + 1;
    }
  }
  if (s.wrap_due) {
    s.wrap_due = false;
    s.column = 0;
    if (c != '\n' && c != '\f') end_printed_line(s);
  }
  switch (c) {
    case '\n':
      begin_text(s);  // an empty line has its number too
      end_file_line(s);
      return text + 1;
    case '\f':
      next_half(layout);
      s.column = 0;
      s.field_due = s.numbered;
      return text + 1;
    case '\t':
      begin_text(s);
      expand_tab(s);
      return text + 1;
    case '\r':
      begin_text(s);
      put(layout.out, '\r');
      if (s.numbered) put_repeated(layout.out, ' ', s.lines.width);
      s.column = 0;
      return text + 1;
    case '\b':
      begin_text(s);
      if (s.numbered && s.column == 0) return text + 1;
      put(layout.out, '\b');
      if (s.column > 0) --s.column;
      return text + 1;
    default:
      return put_ordinary_run<encoding>(s, text, end);
  }
}

// Prints [text, end); returns end or, with -u, the start of a sequence that
// end cuts.
template <Encoding encoding>
const char* print_block(TextState& s, const char* text, const char* end) {
  while (text < end) {
    if (s.layout.sheet.half == Half::open) {
      text = s.plain_lines(s, text, end);
      if (text == end) break;
    }
    const char* next = print_next<encoding>(s, text, end);
    if (utf8_text(encoding) && next == text) break;
    text = next;
  }
  return text;
}

void print_bytes(TextState& s, TextInput& input) {
  auto block = std::make_unique_for_overwrite<char[]>(block_size);
  long n;
  while ((n = text_read(input, block.get(), block_size)) > 0)
    print_block<Encoding::bytes>(s, block.get(), block.get() + n);
}

// The bytes of a sequence that a block's end cut wait at the front of the
// buffer for the next block, so that it decodes as if it had come whole;
// so do the first bytes of a file while they may still become a byte-order
// mark, which is dropped.
void print_utf8(TextState& s, TextInput& input) {
  constexpr std::size_t longest_cut = 3;
  auto block = std::make_unique_for_overwrite<char[]>(longest_cut + block_size);
  std::size_t waiting = 0;
  bool at_start = true;
  long n;
  while ((n = text_read(input, block.get() + waiting, block_size)) > 0) {
    const char* text = block.get();
    const char* end = text + waiting + n;
    if (at_start) {
      std::size_t seen = std::min<std::size_t>(static_cast<std::size_t>(end - text), sizeof byte_order_mark);
      if (std::memcmp(text, byte_order_mark, seen) == 0) {
        waiting = seen;
        if (seen < sizeof byte_order_mark) continue;
        text += seen;
      }
      at_start = false;
    }
    const char* rest = print_block<Encoding::utf8>(s, text, end);
    waiting = static_cast<std::size_t>(end - rest);
    std::memmove(block.get(), rest, waiting);
  }
  s.more = false;
  print_block<Encoding::utf8>(s, block.get(), block.get() + waiting);
  end_pc8_run(s.layout.out, s.pc8);
}

}  // namespace

void print_text_file(Layout& layout, const FileNames& file, TextInput& input, ScanKernel kernel) {
  start_file(layout, file);
  int tab_size = layout.settings.tab_size;
  long long tab_stop = std::abs(tab_size);
  bool numbered = layout.settings.line_numbers != 0;
  TextState state{.layout = layout,
                  .tab_stop = tab_stop,
                  .tab_mask = std::has_single_bit(static_cast<unsigned long long>(tab_stop)) ? tab_stop - 1 : -1,
                  .numbered = numbered,
                  .field_due = numbered};
  state.last_column = last_column_of(state);
  Encoding encoding = text_encoding(layout.settings);
  state.plain_lines = encoding == Encoding::utf8 ? choose_plain_lines<Encoding::utf8>(numbered, kernel)
                                                 : choose_plain_lines<Encoding::bytes>(numbered, kernel);
  if (encoding == Encoding::utf8)
    print_utf8(state, input);
  else
    print_bytes(state, input);
  // A wrap still due is not made: the end of the file ends the line.
  end_file(layout, FileKind::text);
}

}  // namespace kesto
