// SPDX-License-Identifier: MIT
// The text printer works on whole blocks of delivered bytes: runs of
// ordinary characters go out in one copy, and only TAB, LF, FF, CR and BS,
// and the wrap point, need a decision. With -u so do the other control
// bytes and every byte from 0x80 up, which starts a character of its own;
// the runs of plain ASCII between them are copied as fast. With -l every
// printed line starts with its field, and the columns count from the text.
// An ESC waits for the bytes that say what it starts
// (printers/terminal_sequences.h): a terminal sequence is read and prints
// nothing, a universal exit prints as text, anything else passes. With -e
// the file comes a line at a time with its style changes (StyledLines),
// and a change cuts the run it falls in; text in a style other than the
// regular one takes print_next's path, whose Out keeps the style.
#include "printers/text_printer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/character_table.h"
#include "base/nfc.h"
#include "base/pcl.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "printers/line_numbers.h"
#include "printers/special_scan.h"
#include "printers/style_cursor.h"
#include "printers/styled_lines.h"
#include "printers/terminal_sequences.h"
#include "printers/text_steps.h"

namespace kesto {
namespace {

constexpr std::size_t block_size = 64 * 1024;
// The most bytes that wait for the next block for an ESC: all that tells
// whether it is a universal exit's.
constexpr std::size_t longest_wait = longest_escape_look;

struct TextState;
// The bulk of a listing (print_plain_lines), compiled for the kernel chosen.
using PlainLines = const char* (*)(TextState&, const char*, const char*);

struct TextState {
  Layout& layout;
  TextRules rules;
  LineState line{};
  LineNumbers numbers{};  ///< with -l
  bool more = true;       ///< the file may hold more bytes than the block
  PlainLines plain_lines = nullptr;
  StyleCursor styles{};
  TerminalSequence terminal{};  ///< the file's terminal sequence being read
  bool highlighting = false;    ///< -e: the block is a line, or a piece of one, with its changes
  const char* line_start = nullptr;  ///< with -e: where the changes' offsets count from
  /// Where the last terminal sequence ended: no mark composes with its final byte.
  const char* sequence_end = nullptr;
};

// What the bulk loop needs room for in the buffer before it takes on a
// line: a field, a line, what the kernel's copy and a tab store past it
// (copy_slack), and a line end; with -u a line of characters that each
// switch the set, and one switch more before and after.
std::size_t line_room(bool utf8, std::size_t half_width) {
  constexpr std::size_t most_per_column = std::max(set_switch_size + 1, soft_character_most_bytes);
  std::size_t text = utf8 ? half_width * most_per_column + 2 * set_switch_size + 1 : half_width;
  return LineNumbers::most_bytes + copy_slack + line_end.size() + text;
}

// A run is at most a line of the half, which the kernels' window holds.
static_assert(Settings{}.max_column + 1 <= static_cast<int>(max_run_limit));

// The bulk loop's own state, in locals: the line, the Out into the buffer,
// and the rules with -u and -l fixed, so that the steps' tests of them
// fold away.
template <Encoding text_encoding, bool is_numbered, class Scan>
struct Bulk {
  static constexpr Encoding encoding = text_encoding;
  static constexpr bool utf8 = encoding == Encoding::utf8;
  static constexpr bool numbered = is_numbered;

  explicit Bulk(TextState& state)
      : s(state),
        rules(state.rules),
        lines_per_half(state.layout.settings.lines_per_half),
        out{state.layout.out.buffer.data() + state.layout.out.used, state.layout.sheet.line_no},
        line(state.line) {
    rules.utf8 = utf8;
    rules.numbered = numbered;
  }
  /// The state goes back where print_next finds it.
  void store() {
    OutputStream& stream = s.layout.out;
    stream.used = static_cast<std::size_t>(out.dest - stream.buffer.data());
    s.line = line;
    s.layout.sheet.line_no = wrap16(out.line_no);
  }

  TextState& s;
  TextRules rules;
  int lines_per_half;
  DirectOut<Scan> out;
  LineState line;
};

// continues_segment, looked up here for the plane's characters.
inline bool continues_after(char32_t c) {
  return c < table_planes_end ? bmp_properties(c).continues_segment() : continues_segment(c);
}

// With -u, a character that no resident set holds but that the job's soft
// fonts have drawn already, when it is a segment of its own: the bulk loop
// may write it, with no download and no normalization to wait for.
inline const SoftCharacter* drawn_alone(const SoftFonts* fonts, char32_t c) {
  if (fonts == nullptr || c >= table_planes_end) return nullptr;
  const CharacterProperties properties = bmp_properties(c);
  if (properties.continues_segment() || !properties.is_own_nfc()) return nullptr;
  return fonts->drawn_glyph(c);
}

// With -u, the characters from 0x80 up at text that a resident set holds
// or a soft font has drawn, up to the next ASCII byte, the end of the line
// or the end of the block; returns where they stop, text itself when the
// first is for print_next: a character of a soft font not drawn yet, one
// that the block's end cuts, or one that may compose with what follows it
// (a mark, in the next block perhaps).
template <class Out>
[[gnu::always_inline]] inline const char* put_characters(Out& out, LineState& line, const char* text,
                                                         const char* end, bool more, const SoftFonts* fonts) {
  Decoded d = read_character(text, end, more);
  while (d.length != 0) {
    // A character drawn in a soft font is one no resident set holds.
    const SoftCharacter* soft = drawn_alone(fonts, d.character);
    const PrinterCharacter printed = soft ? PrinterCharacter{} : printer_character(d.character);
    if (soft == nullptr && printed.byte == '?') break;
    const long long width = soft ? soft->columns() : character_width(printed);
    if (wraps_before(line, Next::character, width)) break;
    const char* next = text + d.length;
    Decoded after{};
    if (next < end && is_high(*next)) {
      after = read_character(next, end, more);
      if (after.length == 0 || continues_after(after.character)) break;
    } else if (next == end && more) {
      break;
    }
    if (soft)
      put_soft_character(out, line, *soft);
    else
      put_character(out, line, printed, width);
    text = next;
    d = after;
  }
  if (text < end) end_pc8_run_before(out, line, *text);
  return text;
}

// A full line wraps before the byte at text, or the file's line end there
// is the wrap; returns where the loop goes on, or nullptr where print_next
// decides: before a form feed, an ESC (whose sequence may take no column)
// or a byte that takes no column, and a wrap that would close the half.
template <class B>
[[gnu::always_inline]] inline const char* bulk_wrap(B& b, const char* text) {
  const char c = *text;
  const Next next = next_of<B::encoding>(c);
  // With -u a byte from 0x80 up may start a mark, which takes no column.
  if (c == '\f' || next == Next::no_column || (B::utf8 && is_high(c)) ||
      !takes_line_end(b.out.line_no, b.lines_per_half))
    return nullptr;
  if (wraps_before(b.line, next)) {
    if (c == '\033') return nullptr;
    wrap(b.out, b.line, b.rules);
    // What wraps is no form feed: the new line's field goes first.
    if (B::numbered) begin_text(b.out, b.line, b.s.numbers);
    return text;
  }
  end_file_line(b.out, b.line, b.s.numbers, b.rules);
  return text + 1;
}

// What ended a run, at text: a line end that the half takes, a tab of a
// few blanks, or with -u characters; returns where the loop goes on, or
// nullptr where print_next decides.
template <class B>
[[gnu::always_inline]] inline const char* bulk_run_end(B& b, const char* text, const char* end) {
  const char c = *text;
  // Most runs end at a line end.
  if (c == '\n') {
    if (!takes_line_end(b.out.line_no, b.lines_per_half)) return nullptr;
    end_file_line(b.out, b.line, b.s.numbers, b.rules);
    return text + 1;
  }
  if (c == '\t') {
    const long long spaces = tab_spaces(b.rules, b.line.column);
    if (spaces > b.out.most_blanks) return nullptr;
    expand_tab(b.out, b.line, spaces);
    return text + 1;
  }
  if (B::utf8 && is_high(c)) {
    const char* after = put_characters(b.out, b.line, text, end, b.s.more, b.s.layout.fonts);
    return after != text ? after : nullptr;
  }
  return nullptr;
}

// With -l, whether a line's field waits for what comes after the byte: a
// form feed moves the line, field and all, to the next half first; an ESC
// may start a terminal sequence, which brings no field. One test of a bit
// for both, as a line's first byte is most often neither.
constexpr bool delays_field(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 && ((uint32_t{1} << '\f' | uint32_t{1} << '\033') >> b & 1) != 0;
}

// The bulk of a listing, with its state held in locals: runs of ordinary
// bytes, short tabs, the line ends that do not close the half and the
// wraps before a next character, while the output buffer has room for a
// whole line. Returns at anything else, which print_next decides. Only for
// an open half. With -u also the characters from 0x80 up, each in its set;
// with -l (numbered, which the listing without it need not test) the
// fields. Scan is the kernel that copies the runs (special_scan.h); the
// callers below compile this whole loop once for each.
template <Encoding encoding, bool numbered, class Scan>
inline const char* plain_lines(TextState& s, const char* text, const char* end) {
  OutputStream& out = s.layout.out;
  const std::size_t room =
      line_room(encoding == Encoding::utf8, static_cast<std::size_t>(s.layout.settings.max_column + 1));
  if (out.buffer.size() - out.used < room) return text;
  char* const dest_limit = out.buffer.data() + (out.buffer.size() - room);
  Bulk<encoding, numbered, Scan> b(s);
  if (b.utf8) end_pc8_run_before(b.out, b.line, *text);
  // Each turn makes a run and what ends it, or the wrap of a full line.
  while (b.out.dest <= dest_limit) {
    if (!b.line.wrap_due) {
      if (numbered && b.line.field_due) {
        if (text == end || delays_field(*text)) break;
        begin_text(b.out, b.line, s.numbers);
      }
      if (wraps_before(b.line, Next::character)) break;  // a tab took the line past its last column
      const std::size_t readable = static_cast<std::size_t>(end - text);
      const std::size_t n = put_run<encoding>(b.out, b.line, text, end);
      text += n;
      if (!b.line.wrap_due) {
        if (n == readable) break;
        const char* next = bulk_run_end(b, text, end);
        if (next == nullptr) break;
        text = next;
        continue;
      }
    }
    if (text == end) break;
    const char* next = bulk_wrap(b, text);
    if (next == nullptr) break;
    text = next;
  }
  b.store();
  return text;
}

// plain_lines with a portable kernel (8-byte words, or SSE2 on x86-64).
// Flattened, so that every call of the loop is inlined as in the AVX2 one.
template <Encoding encoding, bool numbered, class Scan>
[[gnu::flatten]] const char* print_plain_lines(TextState& s, const char* text, const char* end) {
  return plain_lines<encoding, numbered, Scan>(s, text, end);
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

// The loop of the kernel; one that this build lacks runs the word loop.
template <Encoding encoding, bool numbered>
PlainLines plain_lines_of(ScanKernel kernel) {
  switch (kernel) {
#if KESTO_AVX2_SCAN
    case ScanKernel::avx2:
      return print_plain_lines_avx2<encoding, numbered>;
#endif
#if KESTO_SSE2_SCAN
    case ScanKernel::sse2:
      return print_plain_lines<encoding, numbered, Sse2Scan>;
#endif
    default:
      return print_plain_lines<encoding, numbered, WordScan>;
  }
}

PlainLines choose_plain_lines(const TextRules& rules, ScanKernel kernel) {
  if (rules.utf8)
    return rules.numbered ? plain_lines_of<Encoding::utf8, true>(kernel) : plain_lines_of<Encoding::utf8, false>(kernel);
  return rules.numbered ? plain_lines_of<Encoding::bytes, true>(kernel) : plain_lines_of<Encoding::bytes, false>(kernel);
}

// One character of a segment: in its resident set, or in a soft font as
// the job's fonts place it (a mark over the character before it, nothing
// for a zero-width one); '?' where no font has it, or without fonts.
void put_segment_character(TextState& s, char32_t c) {
  LayoutOut out{s.layout, s.styles};
  LineState& line = s.line;
  const PrinterCharacter printed = printer_character(c);
  if (printed.byte != '?' || c == U'?' || s.layout.fonts == nullptr) {
    const long long width = character_width(printed);
    if (wraps_before(line, Next::character, width)) wrap(out, line, s.rules);
    begin_text(out, line, s.numbers);
    put_character(out, line, printed, width);
    return;
  }
  const SoftCharacter placed = on_line(s.layout.fonts->place(c), line);
  if (placed.kind == SoftCharacter::Kind::nothing) return;
  if (wraps_before(line, placed)) wrap(out, line, s.rules);
  begin_text(out, line, s.numbers);
  put_soft_character(out, line, placed);
}

// Whether the segment at text composes with the ASCII character before it,
// which was the last byte written (text[-1] is readable: the byte before a
// block waits in front of it, and with -e one before a line's piece).
// That character is then taken back, to print as part of the segment: e
// and a combining acute accent are one é. The last byte written must be
// it: the final byte of a terminal sequence is not.
bool composes_with_previous(const TextState& s, const char* text, const NfcSegment& from_previous) {
  if (text == s.sequence_end) return false;
  const auto before = static_cast<unsigned char>(text[-1]);
  const OutputStream& out = s.layout.out;
  return s.layout.sheet.half == Half::open && before > 0x20 && before < 0x7f && from_previous.count > 0 &&
         from_previous.characters[0] != before && out.used > 0 &&
         static_cast<unsigned char>(out.buffer[out.used - 1]) == before;
}

// With -u, the segment (nfc.h) at text, a byte from 0x80 up, in NFC;
// returns where the next one starts, or text itself when the end of the
// block may cut it: the next block completes it.
const char* put_segment(TextState& s, const char* text, const char* end) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* stop = reinterpret_cast<const unsigned char*>(end);
  NfcSegment segment;
  std::size_t n = read_nfc_segment(p, stop, s.more, segment);
  if (n == 0) return text;
  if (continues_segment(decode_utf8(p, stop, false).character)) {
    NfcSegment from_previous;
    const std::size_t with_previous = read_nfc_segment(p - 1, stop, s.more, from_previous);
    if (with_previous == n + 1 && composes_with_previous(s, text, from_previous)) {
      s.layout.out.used -= 1;
      s.line.column -= 1;
      s.line.wrap_due = s.line.column > s.line.last_column;
      segment = from_previous;
    }
  }
  for (char32_t c : segment.view()) put_segment_character(s, c);
  return text + n;
}

// A form feed ends the half; the next line starts the next one.
void form_feed(TextState& s) {
  s.styles.pause(s.layout.out);
  next_half(s.layout);
  s.line.column = 0;
  s.line.wrap_due = false;
  s.line.field_due = s.rules.numbered;
}

// The ESC at text, when it starts what does not pass as it is; returns
// where the next decision starts (text itself to wait for more bytes), or
// nullptr for an ESC that passes.
const char* print_escape(TextState& s, const char* text, const char* end) {
  switch (escape_kind(text, end, s.more, s.rules.utf8 ? Encoding::utf8 : Encoding::bytes)) {
    case EscapeKind::undecided:
      return text;
    case EscapeKind::terminal:
      s.terminal.start();
      return text + 2;
    case EscapeKind::universal_exit: {
      LayoutOut out{s.layout, s.styles};
      if (wraps_before(s.line, Next::character)) wrap(out, s.line, s.rules);
      begin_text(out, s.line, s.numbers);
      put_shown_control(out, s.line, s.rules, *text);
      return text + 1;  // the rest of it is text
    }
    case EscapeKind::other:
      break;
  }
  return nullptr;
}

// A terminal sequence's bytes from text, which print nothing, up to its
// final byte, or up to a byte that cannot be in one, which ends it unread
// and is read again as text; returns where the text goes on.
const char* read_terminal_sequence(TextState& s, const char* text, const char* end) {
  while (text < end) {
    const TerminalSequence::Step step = s.terminal.read(static_cast<unsigned char>(*text));
    if (step == TerminalSequence::Step::broken) break;
    ++text;
    if (step == TerminalSequence::Step::ended) {
      s.sequence_end = text;
      s.styles.set_terminal(s.terminal.style());
      break;
    }
  }
  return text;
}

// A byte of text at text, in the line that has begun, or a run of
// ordinary bytes from it up to cut; returns where the next decision starts.
template <Encoding encoding>
const char* put_text_byte(TextState& s, LayoutOut& out, const char* text, const char* cut) {
  const char c = *text;
  LineState& line = s.line;
  if (c == ctrl_z) {
    put_shown_control(out, line, s.rules, c);
    return text + 1;
  }
  // With -u the file's own SO and SI would shift to the job's soft font
  // and back: they are left out.
  if (encoding == Encoding::utf8 && (c == '\x0e' || c == '\x0f')) return text + 1;
  // A byte that ends runs on its own (with -u a control byte, without it
  // an ESC that passes) goes out as it is, in its columns.
  if (ends_run<encoding>(c)) {
    put_character(out, line, {SymbolSet::windows_latin_1, static_cast<unsigned char>(c)},
                  next_of<encoding>(c) == Next::no_column ? 0 : 1);
    return text + 1;
  }
  return text + put_run<encoding>(out, line, text, cut);
}

// The byte at text, or a run of ordinary bytes from it up to cut (where
// the next style change falls); returns where the next decision starts,
// text itself where it waits for bytes past end. The column follows the
// carriage (CR, backspace); with -u a character from 0x80 up prints in its
// set, and a run of PC-8 ones ends before anything else.
template <Encoding encoding>
const char* print_next(TextState& s, const char* text, const char* cut, const char* end) {
  const char c = *text;
  if (encoding == Encoding::utf8 && is_high(c)) return put_segment(s, text, end);
  LayoutOut out{s.layout, s.styles};
  LineState& line = s.line;
  if (encoding == Encoding::utf8) end_runs(out, line);
  if (c == '\033')
    if (const char* after = print_escape(s, text, end)) return after;
  const Next next = next_of<encoding>(c);
  if (wraps_before(line, next)) wrap(out, line, s.rules);
  if (c == '\f') {
    form_feed(s);
    return text + 1;
  }
  begin_text(out, line, s.numbers);  // an empty line has its field too
  switch (c) {
    case '\n':
      end_file_line(out, line, s.numbers, s.rules);
      return text + 1;
    case '\t':
      expand_tab(out, line, tab_spaces(s.rules, line.column));
      return text + 1;
    case '\r':
      carriage_return(out, line, s.numbers, s.rules);
      return text + 1;
    case '\b':
      backspace(out, line, s.rules);
      return text + 1;
    default:
      break;
  }
  return put_text_byte<encoding>(s, out, text, cut);
}

// With -e, where the next style change of the line falls after text, or
// end; the changes up to text are reached.
const char* style_cut(TextState& s, const char* text, const char* end) {
  const auto at = static_cast<uint32_t>(text - s.line_start);
  s.styles.move_to(at);
  const std::size_t to_change = s.styles.next_change() - at;
  return to_change < static_cast<std::size_t>(end - text) ? text + to_change : end;
}

// Prints [text, end); returns end or the start of a sequence that end cuts
// (an ESC's, or with -u a character's).
template <Encoding encoding>
const char* print_block(TextState& s, const char* text, const char* end) {
  while (text < end) {
    if (s.terminal.active()) {
      text = read_terminal_sequence(s, text, end);
      continue;
    }
    const char* cut = s.highlighting ? style_cut(s, text, end) : end;
    if (s.layout.sheet.half == Half::open && s.styles.plain()) {
      text = s.plain_lines(s, text, cut);
      if (text == cut) continue;
    }
    const char* next = print_next<encoding>(s, text, cut, end);
    if (next == text) break;
    text = next;
  }
  return text;
}

// The next block of the file, unless a write has failed: the job is lost
// from there on, so the file is read no further, however long it is.
long read_block(TextState& s, TextInput& input, char* block) {
  if (output_failed(s.layout.out)) return 0;
  return text_read(input, block, block_size);
}

// With -u, where the text starts in the file's first block: past a
// byte-order mark, which is dropped; nullptr while the block holds too few
// bytes to tell, which then wait for the next one.
const char* past_byte_order_mark(const char* text, const char* end, std::size_t& waiting) {
  std::size_t seen = std::min<std::size_t>(static_cast<std::size_t>(end - text), sizeof byte_order_mark);
  if (std::memcmp(text, byte_order_mark, seen) != 0) return text;
  waiting = seen;
  return seen < sizeof byte_order_mark ? nullptr : text + seen;
}

// The bytes of a sequence that a block's end cut (an ESC's, or with -u a
// segment's) wait at the front of the buffer for the next block, so that
// it is read as if it had come whole; with -u so do the first bytes of a
// file while they may still become a byte-order mark. The byte before them
// stays in front of them, where a mark that composes with it finds it.
template <Encoding encoding>
void print_blocks(TextState& s, TextInput& input) {
  constexpr std::size_t longest_cut = std::max(longest_wait, 4 * segment_limit);
  auto buffer = std::make_unique_for_overwrite<char[]>(1 + longest_cut + block_size);
  buffer[0] = '\0';
  char* const block = buffer.get() + 1;
  std::size_t waiting = 0;
  bool at_start = encoding == Encoding::utf8;
  long n;
  while ((n = read_block(s, input, block + waiting)) > 0) {
    const char* text = block;
    const char* end = text + waiting + n;
    if (at_start) {
      text = past_byte_order_mark(text, end, waiting);
      if (text == nullptr) continue;
      at_start = false;
    }
    const char* rest = print_block<encoding>(s, text, end);
    waiting = static_cast<std::size_t>(end - rest);
    block[-1] = rest[-1];
    std::memmove(block, rest, waiting);
    s.sequence_end = s.sequence_end == rest ? block : nullptr;
  }
  s.more = false;
  print_block<encoding>(s, block, block + waiting);
}

// With -u, a first line that starts with a byte-order mark goes on past it;
// the changes' offsets still count from the line's first byte.
const char* past_first_mark(const std::string_view& piece) {
  const bool mark = piece.size() >= sizeof byte_order_mark &&
                    std::memcmp(piece.data(), byte_order_mark, sizeof byte_order_mark) == 0;
  return piece.data() + (mark ? sizeof byte_order_mark : 0);
}

// With -e: the file a line at a time, each line's changes asked for before
// any of it is printed; a long line comes in pieces, and a sequence that a
// piece's end cuts comes again with the next piece.
template <Encoding encoding>
void print_lines(TextState& s, TextInput& input, Highlighter& highlighter) {
  StyledLines lines(input, highlighter);
  s.highlighting = true;
  bool at_start = encoding == Encoding::utf8;
  // After a failed write the job is lost: the file is read no further.
  while (!output_failed(s.layout.out)) {
    const StyledLines::Piece piece = lines.next();
    if (piece.bytes.empty()) break;
    s.styles.start_line(piece.styles);
    s.line_start = piece.bytes.data();
    s.sequence_end = nullptr;
    s.more = !piece.ends_line;
    const char* text = at_start ? past_first_mark(piece.bytes) : piece.bytes.data();
    at_start = false;
    const char* end = piece.bytes.data() + piece.bytes.size();
    lines.keep(static_cast<std::size_t>(end - print_block<encoding>(s, text, end)));
  }
}

TextRules text_rules(const Settings& settings) {
  long long tab_stop = std::abs(settings.tab_size);
  return {.utf8 = text_encoding(settings) == Encoding::utf8,
          .numbered = settings.line_numbers != 0,
          .tab_stop = tab_stop,
          .tab_mask = std::has_single_bit(static_cast<unsigned long long>(tab_stop)) ? tab_stop - 1 : -1,
          .half_last_column = settings.max_column};
}

template <Encoding encoding>
void print_text(TextState& s, TextInput& input, Highlighter* highlighter) {
  if (highlighter != nullptr)
    print_lines<encoding>(s, input, *highlighter);
  else
    print_blocks<encoding>(s, input);
}

}  // namespace

void print_text_file(Layout& layout, const FileNames& file, TextInput& input, Highlighter* highlighter,
                     ScanKernel kernel) {
  start_file(layout, file);
  TextState state{.layout = layout, .rules = text_rules(layout.settings)};
  state.line.field_due = state.rules.numbered;
  state.line.last_column = state.rules.half_last_column - (state.rules.numbered ? state.numbers.width : 0);
  state.plain_lines = choose_plain_lines(state.rules, kernel);
  if (state.rules.utf8)
    print_text<Encoding::utf8>(state, input, highlighter);
  else
    print_text<Encoding::bytes>(state, input, highlighter);
  LayoutOut out{layout, state.styles};
  if (state.rules.utf8) end_runs(out, state.line);
  state.styles.pause(layout.out);
  // A wrap still due is not made: the end of the file ends the line.
  end_file(layout, FileKind::text);
}

}  // namespace kesto
