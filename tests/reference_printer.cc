// SPDX-License-Identifier: MIT
// See reference_printer.h. Everything here is written for reading, not for
// speed: a listing is a few counters and a string that grows.
#include "reference_printer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>

#include "fake_glyphs_module.h"
#include "reference_characters.h"
#include "reference_unicode.h"

namespace kesto::testing {
namespace {

constexpr char ctrl_z = 26;

int16_t low16(int value) { return static_cast<int16_t>(value); }

std::string format(const char* pattern, int value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string format(const char* pattern, long long value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string margins(int right, int left) { return "\033&a0r" + std::to_string(right) + "m" + std::to_string(left) + "L\r"; }

bool is_control(unsigned char c) { return c < 32 || c == 127; }

// The characters of Windows-1252's bytes 0x80 to 0x9F; 0 for its five holes.
constexpr char32_t windows_1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// One byte on its own, as Windows Latin 1 reads it; U+FFFD for a hole.
char32_t latin_1_character(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return b;
  return windows_1252[b - 0x80] != 0 ? windows_1252[b - 0x80] : 0xFFFD;
}

// The length of the well-formed UTF-8 sequence at i, or 0: the Unicode
// standard's table of well-formed byte sequences, row by row.
std::size_t sequence_length(const std::string& text, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  unsigned char first = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (first >= 0xC2 && first <= 0xDF) length = 2;
  if (first == 0xE0) length = 3, low = 0xA0;
  if ((first >= 0xE1 && first <= 0xEC) || first == 0xEE || first == 0xEF) length = 3;
  if (first == 0xED) length = 3, high = 0x9F;
  if (first == 0xF0) length = 4, low = 0x90;
  if (first >= 0xF1 && first <= 0xF3) length = 4;
  if (first == 0xF4) length = 4, high = 0x8F;
  if (length == 0 || i + length > text.size()) return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return length;
}

// What a piece of text turns into: one of the five bytes that move the
// carriage or the layout, a control byte that goes out as it is, or a
// printed character, one column, in its symbol set; in a text file also a
// terminal sequence, which prints nothing and leaves bold and underline as
// it says, or the ESC of a universal exit, shown as a character.
struct Piece {
  enum Kind { special, control, printed, sequence, shown, soft } kind;
  unsigned char byte;
  bool pc8 = false;
  char32_t character = 0;  ///< of a soft one: in neither set
  /// Composed with the ASCII letter before it (an e with its accent): that
  /// letter went out first (at ascii_at, in its look), ending a run of a
  /// soft font, and was taken back.
  bool after_ascii = false;
  std::size_t at = 0;  // where it starts in the text
  std::size_t ascii_at = 0;
  // For a sequence: what it leaves.
  bool bold = false;
  bool underline = false;
};

// A number of a terminal sequence's parameter; an empty one is 0.
long long parameter_value(const std::string& digits) {
  long long value = 0;
  for (char d : digits) value = std::min(value * 10 + (d - '0'), 1000000000LL);
  return value;
}

// The parameters of a select graphic rendition, each "value[:sub...]",
// applied in order to bold and underline: 0 neither, 1 bold, 22 not, 4
// underlined unless its first sub-parameter is 0, 24 not; a colour (38,
// 48, 58 without sub-parameters) takes the values after it: 5 and one, or
// 2 and three.
void apply_rendition(const std::string& parameters, bool& bold, bool& underline) {
  std::vector<std::vector<std::string>> fields(1, std::vector<std::string>(1));
  for (char c : parameters) {
    if (c == ';')
      fields.emplace_back(1);
    else if (c == ':')
      fields.back().emplace_back();
    else
      fields.back().back() += c;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    long long value = parameter_value(fields[i][0]);
    bool has_sub = fields[i].size() > 1;
    if ((value == 38 || value == 48 || value == 58) && !has_sub) {
      if (++i < fields.size()) {
        long long mode = parameter_value(fields[i][0]);
        i += mode == 5 ? 1 : mode == 2 ? 3 : 0;
      }
      continue;
    }
    if (value == 0) bold = underline = false;
    if (value == 1) bold = true;
    if (value == 22) bold = false;
    if (value == 4) underline = !has_sub || parameter_value(fields[i][1]) != 0;
    if (value == 24) underline = false;
  }
}

// At text[i], an ESC: a terminal sequence (ESC [, parameter and
// intermediate bytes, a final byte; a byte of none of these ends it there,
// unread), whose end it returns, or 0.
std::size_t terminal_sequence(const std::string& text, std::size_t i, bool& bold, bool& underline) {
  if (i + 1 >= text.size() || text[i + 1] != '[') return 0;
  std::size_t end = i + 2;
  auto in = [&](std::size_t k, int low, int high) { return k < text.size() && text[k] >= low && text[k] <= high; };
  while (in(end, 0x20, 0x3f)) ++end;
  if (!in(end, 0x40, 0x7e)) return end;
  std::string parameters = text.substr(i + 2, end - i - 2);
  if (text[end] == 'm' && parameters.find_first_not_of("0123456789;:") == std::string::npos)
    apply_rendition(parameters, bold, underline);
  return end + 1;
}

// Whether the ESC at text[i] meets the rest of the universal exit on the
// printer: the bytes after it, without the terminal sequences that print
// nothing (and with -u SO, SI and every byte from 0x80 up, as those may
// print nothing too), spell "%-12345X". Bytes that still may within 64
// from the ESC count as if they did.
bool spells_universal_exit(const std::string& text, std::size_t i, bool utf8) {
  const std::string rest = "%-12345X";
  const std::size_t limit = std::min(text.size(), i + 64);
  std::size_t spelled = 0;
  std::size_t j = i + 1;
  while (j < limit) {
    const auto b = static_cast<unsigned char>(text[j]);
    if (utf8 && (b == 0x0e || b == 0x0f || b >= 0x80)) {
      ++j;
    } else if (b == 0x1b && j + 1 < text.size() && text[j + 1] == '[') {
      bool bold = false, underline = false;
      j = terminal_sequence(text, j, bold, underline);
    } else if (b == static_cast<unsigned char>(rest[spelled])) {
      if (++spelled == rest.size()) return true;
      ++j;
    } else {
      return false;
    }
  }
  return j >= i + 64;
}

bool special_byte(unsigned char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\b'; }

// Printable ASCII is itself; the named characters of both sets print in
// their set; every other character as '?'.
Piece printed_character(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return {Piece::printed, static_cast<unsigned char>(c)};
  static const std::map<char32_t, NamedCharacter> named = [] {
    std::map<char32_t, NamedCharacter> by_code;
    for (const NamedCharacter& n : named_characters) by_code[n.code] = n;
    return by_code;
  }();
  auto it = named.find(c);
  if (it == named.end()) return {Piece::printed, '?'};
  return {Piece::printed, it->second.byte, it->second.set == in_pc8};
}

// A character in NFC: in its set, or one of neither for the soft fonts.
Piece character_piece(char32_t c) {
  Piece p = printed_character(c);
  if (p.byte == '?' && c != U'?') return {Piece::soft, '?', false, c};
  return p;
}

// Without -u every byte is a printed character, as the printer shows it,
// control bytes too. With -u the text is UTF-8, and what is not is one
// Windows Latin 1 character a byte; the characters between control bytes
// are put in NFC; a control byte takes no column. With escapes (a text
// file's text) terminal sequences and the universal exit's ESC are pieces
// of their own; any other ESC is a byte as before.
std::vector<Piece> pieces_of(const std::string& text, bool utf8, bool escapes = false) {
  std::vector<Piece> pieces;
  std::u32string characters;
  std::vector<std::size_t> starts;  // where each of them starts in the text
  bool bold = false, underline = false;
  // Nothing composes with an ASCII character before it, so the text's NFC
  // is that of its stretches from each ASCII character on. What follows an
  // ASCII character stands where the first character after it starts.
  auto flush = [&] {
    for (std::size_t from = 0; from < characters.size();) {
      std::size_t to = from + 1;
      while (to < characters.size() && characters[to] >= 0x80) ++to;
      std::u32string stretch = reference_nfc(characters.substr(from, to - from));
      const bool composed = characters[from] > 0x20 && characters[from] < 0x7F && stretch[0] != characters[from];
      for (std::size_t i = 0; i < stretch.size(); ++i) {
        pieces.push_back(character_piece(stretch[i]));
        pieces.back().after_ascii = i == 0 && composed;
        pieces.back().ascii_at = starts[from];
        pieces.back().at = i == 0 && !composed ? starts[from] : starts[std::min(from + 1, to - 1)];
      }
      from = to;
    }
    characters.clear();
    starts.clear();
  };
  auto push = [&](Piece piece, std::size_t at) {
    flush();
    piece.at = at;
    pieces.push_back(piece);
  };
  for (std::size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    const std::size_t start = i;
    if (escapes && b == 0x1b && spells_universal_exit(text, i, utf8)) {
      push({Piece::shown, b}, start);
      ++i;
    } else if (std::size_t end = escapes && b == 0x1b ? terminal_sequence(text, i, bold, underline) : 0; end > 0) {
      push({.kind = Piece::sequence, .byte = b, .bold = bold, .underline = underline}, start);
      i = end;
    } else if (special_byte(b) || (utf8 && is_control(b))) {
      push({special_byte(b) ? Piece::special : Piece::control, b}, start);
      ++i;
    } else if (!utf8) {
      push({Piece::printed, b}, start);
      ++i;
    } else if (std::size_t n = sequence_length(text, i); n > 0) {
      char32_t c = b & (0xFF >> (n + 1));
      for (std::size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      characters += c;
      starts.push_back(start);
      i += n;
    } else {
      characters += latin_1_character(b);
      starts.push_back(start);
      ++i;
    }
  }
  flush();
  return pieces;
}

bool starts_with_byte_order_mark(const std::string& text) { return text.substr(0, 3) == "\xEF\xBB\xBF"; }

// A name as stamps and tabs print it: its characters, control ones as '?'.
std::vector<Piece> name_pieces(const std::string& name, bool utf8) {
  std::vector<Piece> pieces = pieces_of(name, utf8);
  for (Piece& p : pieces)
    if (p.kind == Piece::special || p.kind == Piece::control || (p.kind == Piece::printed && is_control(p.byte) && !p.pc8))
      p = {Piece::printed, '?'};
  return pieces;
}

// The settings after the options: IBM mode fixes the layout.
struct Derived {
  Settings s;
  int top_margin;
};

Derived derive(Settings s) {
  if (s.ibm_mode) {
    s.print_length = 65;
    s.lines_per_half = 65;
    s.no_stamp = 1;
    s.tab_start = -1;
    return {s, 4};
  }
  s.lines_per_half = s.no_stamp ? s.print_length : low16(s.print_length - 2);
  int top = s.screen_mode ? 5 : low16(low16(72 - s.print_length) / 2);
  // On A4, 70 dots (two lines) shorter, a job with tabs stands two lines higher.
  if (s.a4_paper && s.tab_start >= 0) top = std::max(0, top - 2);
  return {s, top};
}

// How the printer prints text: bold, italic, underlined. The layout's own
// text prints in the plain look.
struct Look {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const Look&) const = default;
};

// From one look to another: what ends, then what begins.
std::string look_change(Look from, Look to) {
  std::string change;
  if (from.bold && !to.bold) change += "\033(s0B";
  if (from.italic && !to.italic) change += "\033(s0S";
  if (from.underline && !to.underline) change += "\033&d@";
  if (to.bold && !from.bold) change += "\033(s3B";
  if (to.italic && !from.italic) change += "\033(s1S";
  if (to.underline && !from.underline) change += "\033&dD";
  return change;
}

// The job's soft fonts, as the glyphs of the stand-in module (every
// character a 2-dot square, but those it has none for) make them.
struct SoftPlace {
  enum Kind { glyph, blanks, nothing, question } kind = question;
  int font = 0;
  int code = 0;
  int columns = 1;  ///< 0: a mark, drawn over the character before
};

std::string big_endian(int value) { return {static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)}; }

// PCL bitmap font header, format 0, 64 bytes: type 1, baseline 26 in a
// cell of 36 by 35 dots, landscape, fixed, symbol set 0X, pitch 70 quarter
// dots and 150/1024, height 140, x-height 64, letter quality, underline
// 4 below and 3 thick, text height 140 and width 70, codes 32 to 255.
std::string soft_font_header() {
  std::string h = big_endian(64) + '\0' + '\1' + std::string(2, '\0') + big_endian(26) + big_endian(36) +
                  big_endian(35) + '\1' + '\0' + big_endian(24) + big_endian(70) + big_endian(140) + big_endian(64);
  h += std::string(6, '\0');
  h += std::string{'\2', '\0', static_cast<char>(-4), '\3'};
  h += big_endian(140) + big_endian(70) + big_endian(32) + big_endian(255) + static_cast<char>(150);
  h += std::string(7, '\0');
  h += "kesto glyphs    ";
  return h;
}

// The square, turned to the landscape page: left offset minus its 10
// dots above the baseline, top offset its right edge (2 + 2), 2 by 2.
std::string square_download(int code) {
  std::string descriptor = std::string{'\4', '\0', '\16', '\1', '\1', '\0'} + big_endian(-10) + big_endian(4) +
                           big_endian(2) + big_endian(2) + big_endian(70);
  return "\033*c" + std::to_string(code) + "E\033(s18W" + descriptor + "\xC0\xC0";
}

struct SoftFontsModel {
  std::map<char32_t, SoftPlace> placed;
  int fonts = 0;
  int codes_used = 191;
  int download_font = -1;
  std::string downloads;  ///< not yet in the job

  SoftPlace place(char32_t c) {
    if (auto it = placed.find(c); it != placed.end()) return it->second;
    ReferenceRoom room = reference_room(c);
    SoftPlace p;
    if (room == ReferenceRoom::nothing)
      p = {SoftPlace::nothing, 0, 0, 0};
    else if (c == 0xFFFD || (c >= 0x7F && c <= 0x9F))
      p = {SoftPlace::question};
    else if (room == ReferenceRoom::space)
      p = {SoftPlace::blanks, 0, 0, reference_wide(c) ? 2 : 1};
    else if (!fake_glyph_missing(c))
      p = draw(room);
    return placed[c] = p;
  }

  SoftPlace draw(ReferenceRoom room) {
    if (codes_used == 191) ++fonts, codes_used = 0;
    SoftPlace p{SoftPlace::glyph, 1699 + fonts, codes_used < 95 ? 33 + codes_used : 160 + codes_used - 95,
                room == ReferenceRoom::mark ? 0 : room == ReferenceRoom::wide ? 2 : 1};
    ++codes_used;
    if (download_font != p.font) downloads += "\033*c" + std::to_string(p.font) + "D";
    download_font = p.font;
    if (codes_used == 1) downloads += "\033)s64W" + soft_font_header();
    downloads += square_download(p.code);
    return p;
  }
};

// The state of one job as the rules describe it.
struct Printer {
  Settings s;
  const std::function<ReferenceStamp()>& next_stamp;
  std::string job;
  const ReferenceFile* file = nullptr;
  int16_t line_no = 0;
  long long page_no = 1;
  std::size_t field_width = 0;  // the stamp's name field in this file
  int16_t tab_x = 0;
  bool new_file = false;
  // The half page_no has its footer; the next one is started only for
  // something to print in it.
  bool half_closed = false;
  // ... and it was closed by the line end that filled it.
  bool filled = false;
  // The last characters written were PC-8 ones, after the switch to it.
  bool in_pc8 = false;
  Look printed{};  // the look the printer is in
  SoftFontsModel soft_fonts{};
  // The last ones were of a soft font, after SO, designated as the secondary font.
  bool in_soft = false;
  int soft_font = -1;

  void set_look(Look look) {
    job += look_change(printed, look);
    printed = look;
  }

  // The symbol set first, then the look, then the character.
  void put_printed(const Piece& piece, Look look = {}) {
    end_soft();
    if (piece.pc8 && !in_pc8) job += "\033(10U";
    if (!piece.pc8) end_pc8_set();
    in_pc8 = piece.pc8;
    set_look(look);
    job += static_cast<char>(piece.byte);
  }

  void end_pc8_set() {
    if (in_pc8) job += "\033(19U";
    in_pc8 = false;
  }
  void end_soft() {
    if (in_soft) job += '\x0f';
    in_soft = false;
    soft_font = -1;
  }
  // Whatever run is open ends: nothing else is printed in its font or set.
  void end_pc8() {
    end_soft();
    end_pc8_set();
  }

  // The downloads the job still owes, before what uses them.
  void put_downloads() {
    job += soft_fonts.downloads;
    soft_fonts.downloads.clear();
  }

  // A character of neither set in columns columns (0: a mark, after a
  // backspace; 2: its glyph and a space); its blanks; or '?'.
  void put_soft(const SoftPlace& place, int columns, bool with_downloads = true, Look look = {}) {
    end_pc8_set();
    set_look(look);
    if (with_downloads) put_downloads();
    if (place.kind != SoftPlace::glyph) {
      end_soft();
      job += place.kind == SoftPlace::blanks ? std::string(static_cast<std::size_t>(columns), ' ') : "?";
      return;
    }
    if (soft_font != place.font) job += "\033)" + std::to_string(place.font) + "X";
    soft_font = place.font;
    if (!in_soft) job += '\x0e';
    in_soft = true;
    if (columns == 0) job += '\b';
    job += static_cast<char>(place.code);
    if (columns == 2) job += ' ';
  }

  // The columns a soft piece takes where it stands: a mark with nothing
  // before it takes one.
  int soft_columns(const SoftPlace& place, bool first) {
    return place.kind == SoftPlace::glyph && place.columns == 0 && first ? 1 : place.columns;
  }

  // Names: each piece with the marks after it is one piece of the name,
  // its columns added up.
  struct NameUnit {
    std::vector<Piece> pieces;
    int columns = 0;
  };
  std::vector<NameUnit> name_units(const std::vector<Piece>& name) {
    std::vector<NameUnit> units;
    for (const Piece& piece : name) {
      bool mark = piece.kind == Piece::soft && reference_class(piece.character) != 0;
      if (!mark || units.empty()) units.emplace_back();
      int columns = piece.kind == Piece::soft ? soft_columns(soft_fonts.place(piece.character), units.size() == 1 && units[0].pieces.empty()) : 1;
      units.back().pieces.push_back(piece);
      units.back().columns += columns;
    }
    return units;
  }

  // A name longer than its field: the first 3 columns of characters, "...",
  // and the last ones, width columns in all.
  std::vector<Piece> fitted(const std::vector<Piece>& name, int width, int& columns) {
    std::vector<NameUnit> units = name_units(name);
    columns = 0;
    for (const NameUnit& u : units) columns += u.columns;
    if (columns <= width) return name;
    std::size_t head = 0, tail = units.size();
    int head_columns = 0, tail_columns = 0;
    while (head < units.size() && head_columns + units[head].columns <= 3) head_columns += units[head++].columns;
    while (tail > head && tail_columns + units[tail - 1].columns <= width - 6) tail_columns += units[--tail].columns;
    std::vector<Piece> fit;
    for (std::size_t i = 0; i < head; ++i) fit.insert(fit.end(), units[i].pieces.begin(), units[i].pieces.end());
    fit.insert(fit.end(), 3, Piece{Piece::printed, '.'});
    for (std::size_t i = tail; i < units.size(); ++i) fit.insert(fit.end(), units[i].pieces.begin(), units[i].pieces.end());
    columns = head_columns + 3 + tail_columns;
    return fit;
  }

  // Name characters written out, the runs ended after them; their glyphs
  // were downloaded before.
  std::string rendered(const std::vector<Piece>& pieces) {
    std::string kept = std::move(job);
    job.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].kind != Piece::soft) {
        put_printed(pieces[i]);
        continue;
      }
      SoftPlace place = soft_fonts.place(pieces[i].character);
      if (place.kind != SoftPlace::nothing) put_soft(place, soft_columns(place, i == 0), false);
    }
    end_pc8();
    std::string text = std::move(job);
    job = std::move(kept);
    return text;
  }

  // The glyphs a name needs, downloaded before the bytes that show it.
  void download_name(const std::string& name) {
    for (const Piece& piece : name_pieces(name, s.utf8))
      if (piece.kind == Piece::soft) soft_fonts.place(piece.character);
    put_downloads();
  }

  // The file name, or with tabs the path, in a field of its own whose last
  // column stays blank: 48 columns, 133 without the divider, and fewer when
  // the rest of the stamp needs them to end within its half or the sheet.
  // Within a file the field only narrows.
  std::string stamp_field(std::size_t others) {
    std::size_t columns = s.no_divider ? 168 : 81;
    std::size_t width = std::min<std::size_t>(s.no_divider ? 133 : 48, columns - others);
    field_width = std::min(field_width, width);
    std::vector<Piece> name = name_pieces(stamp_name(), s.utf8);
    int shown = 0;
    name = fitted(name, static_cast<int>(field_width) - 1, shown);
    return rendered(name) + std::string(field_width - static_cast<std::size_t>(shown), ' ');
  }

  const std::string& stamp_name() const { return s.tab_start >= 0 ? file->full_path : file->file_name;
  }

  // Without the divider: one footer across the sheet, numbered with the
  // sheet, whose right page number is the even one.
  void sheet_footer(long long right_page) {
    ReferenceStamp when = next_stamp();
    std::string number = format("%-3lld", right_page / 2);
    std::string after = " " + when.date + " " + when.time;
    job += margins(172, 5) + "\033&a" + std::to_string(s.print_length) + "R";
    job += "File: " + stamp_field(12 + number.size() + after.size()) + "Page: " + number + after;
  }

  void footer() {
    if (s.no_stamp) return;
    if (s.no_divider) {
      if (page_no % 2 == 0) sheet_footer(page_no);
      return;
    }
    ReferenceStamp when = next_stamp();
    std::string after = when.date + " " + when.time + " Page " + format("%2lld", page_no);
    job += "\r\033&a" + std::to_string(s.print_length) + "R";
    job += "File: " + stamp_field(6 + after.size()) + after;
  }

  void index_tab() {
    if (s.tab_start < 0 || page_no % 2 != 0) return;
    const std::string label = s.tab_name != nullptr ? std::string(s.tab_name) : file->file_name;
    job += "\033&f0S" + margins(172, 5);
    if (new_file) {
      new_file = false;
      tab_x = low16(tab_x + 500);
    }
    if (tab_x + 500 > 3180) tab_x = 90;
    if (tab_x < 90) tab_x = 90;
    // Below the top margin, which on A4 stands 70 dots higher.
    job += "\033*p" + std::to_string(tab_x) + "x2235Y";
    job += "\033*v0n1O\033*c500a90b15g2P\033*p+40x+62Y";
    // The right margin on the tab's right edge, in columns of 10 dots.
    job += "\033&k4H\033&a" + std::to_string((tab_x + 500) / 10 - 1) + "M";
    job += "\033(s1p0s8b14v4148T";
    // Proportional text, which no soft font can follow: '?' for the rest.
    std::vector<Piece> shown = name_pieces(label, s.utf8);
    for (Piece& piece : shown)
      if (piece.kind == Piece::soft) piece = {Piece::printed, '?'};
    job += rendered(shown);
    job += "\033(s0p0s0b17H" + std::string(s.highlight != nullptr ? "\033(s3T" : "") + "\033&f1S";
  }

  void divider() {
    if (s.no_divider) return;
    job += margins(90, 88);
    for (int i = 0; i < low16(2 * s.print_length + 1); ++i) job += "|\r\033=";
  }

  void close_half(bool by_line_end) {
    footer();
    line_no = 0;
    half_closed = true;
    filled = by_line_end;
  }

  // Something is to be printed: a closed half is followed by the next one.
  void more() {
    if (!half_closed) return;
    set_look({});
    half_closed = filled = false;
    if (page_no % 2 != 0) {
      job += margins(172, 92);
    } else {
      index_tab();
      divider();
      job += "\f";
      job += margins(85, 5);
    }
    ++page_no;
  }

  void form_feed() {
    end_pc8();
    set_look({});
    if (half_closed && filled) {
      filled = false;  // the line end before it has ended the half
      return;
    }
    more();
    close_half(false);
  }

  void new_line() {
    end_pc8();
    set_look({});
    more();
    if (line_no + 1 > s.lines_per_half) {
      close_half(true);
      return;
    }
    line_no = low16(line_no + 1);
    job += "\r\n";
  }

  void start_file() {
    line_no = 0;
    page_no = 1;
    field_width = 133;
    half_closed = filled = false;
    if (s.utf8 && !s.no_stamp) download_name(stamp_name());
    job += margins(85, 5);
  }

  // The last sheet: the footer of a half still open, without the divider
  // the footer of a sheet whose right half stayed empty, the tab, and the
  // eject; in duplex, unless combined, by the front-side command.
  void end_file(bool raise_odd_page) {
    if (!half_closed) footer();
    if (page_no % 2 != 0) {
      if (s.no_divider && !s.no_stamp) sheet_footer(page_no + 1);
      if (raise_odd_page) ++page_no;
    }
    index_tab();
    divider();
    job += s.duplex && !s.combine ? "\033&a1G" : "\f";
  }
};

// The file's bytes up to a read error.
std::string readable(const ReferenceFile& file) {
  if (file.fails_after && *file.fails_after < file.content.size()) return file.content.substr(0, *file.fails_after);
  return file.content;
}

bool line_end_or_mark(char c) { return c == '\n' || c == '\r' || c == ctrl_z; }

// Where the end-of-file mark starts: the first Ctrl-Z after which nothing
// but line ends and Ctrl-Z follow; the size when there is none.
std::size_t end_mark(const std::string& text) {
  std::size_t tail = text.size();
  while (tail > 0 && line_end_or_mark(text[tail - 1])) --tail;
  std::size_t z = text.find(ctrl_z, tail);
  return z == std::string::npos ? text.size() : z;
}

// Text mode over the whole file: CR LF arrives as LF, and the end-of-file
// mark ends it.
std::string delivered(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += raw[i];
  }
  return out.substr(0, end_mark(out));
}

// With -l every printed line starts with a field: the number of the
// file's line, right-aligned in 5 columns (or as many as its digits) and a
// blank, or, on the rest of a wrapped line and after a form feed within a
// line, as many blanks with a '+' in the last column before the blank. The
// field comes with the line's first byte that is no form feed; the text's
// columns count from after it.
struct LineNumbering {
  bool on;
  long long line = 1;
  bool line_shown = false;  // the line's number is on paper
  bool due = false;         // the printed line has no field yet

  int width() const { return std::max<int>(5, static_cast<int>(std::to_string(line).size())); }
  int field() const { return on ? width() + 1 : 0; }
  std::string next_field() {
    std::string number = line_shown ? "+" : std::to_string(line);
    line_shown = true;
    return std::string(static_cast<std::size_t>(width()) - number.size(), ' ') + number + " ";
  }
};

// With -e, the style of every byte of the text by the fake module's rule:
// within a line's first styled bytes 'B' bold, 'I' italic, others regular;
// past them regular. The module does not see the line's end, nor a CR
// before it, which goes on in the style of the byte before it.
std::string line_styles(const std::string& line, std::size_t styled) {
  auto style_of = [](char c) { return c == 'B' || c == 'I' ? c : ' '; };
  std::size_t seen = line.size();
  if (seen > 0 && line.back() == '\r') --seen;
  std::size_t limit = std::min(seen, styled);
  std::string styles(line.size(), ' ');
  for (std::size_t o = 0; o < line.size(); ++o) {
    if (o < limit)
      styles[o] = style_of(line[o]);
    else if (limit == seen && limit > 0)
      styles[o] = style_of(line[limit - 1]);
  }
  return styles;
}

std::string highlight_styles(const std::string& text, std::size_t styled) {
  std::string styles;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    styles += line_styles(text.substr(start, end - start), styled);
    if (end < text.size()) styles += ' ';
    start = end + 1;
  }
  return styles;
}

void print_text(Printer& p) {
  p.start_file();
  long long tab = std::llabs(p.s.tab_size);
  long long column = 0;
  bool full = false;  // the last character filled the line's last column
  bool numbered = p.s.line_numbers != 0;
  LineNumbering numbers{.on = numbered, .due = numbered};
  auto last_column = [&] { return p.s.max_column - numbers.field(); };
  // Something of the printed line goes to the printer: the half it goes
  // on and its field, both in the plain look.
  auto begin = [&] {
    p.more();
    if (numbers.due) {
      p.set_look({});
      p.job += numbers.next_field();
    }
    numbers.due = false;
  };
  auto wrap = [&] {
    p.new_line();
    column = 0;
    numbers.due = numbers.on;
  };
  std::string text = delivered(readable(*p.file));
  bool highlighted = p.s.highlight != nullptr && p.file->styled_bytes > 0;
  std::string styles = highlighted ? highlight_styles(text, p.file->styled_bytes) : std::string(text.size(), ' ');
  if (p.s.utf8 && starts_with_byte_order_mark(text)) {
    text.erase(0, 3);
    styles.erase(0, 3);
  }
  // The look of the byte at a place: its style, and the terminal's bold
  // and underline.
  bool bold = false, underline = false;
  auto look_at = [&](std::size_t at) { return Look{styles[at] == 'B' || bold, styles[at] == 'I', underline}; };
  for (const Piece& piece : pieces_of(text, p.s.utf8, true)) {
    char c = static_cast<char>(piece.byte);
    if (piece.kind == Piece::sequence) {
      p.end_pc8();
      bold = piece.bold;
      underline = piece.underline;
      continue;
    }
    // The ASCII letter went out first, where its own column was, in its
    // look, and then made room for the character it composed to.
    if (piece.after_ascii) {
      if (full) {
        full = false;
        wrap();
      }
      if (column > last_column()) wrap();
      begin();
      p.end_pc8();
      p.set_look(look_at(piece.ascii_at));
    }
    if (piece.kind == Piece::soft) {
      SoftPlace place = p.soft_fonts.place(piece.character);
      int columns = p.soft_columns(place, column == 0);
      // Nothing, or a mark over the last character: on the line, full or not.
      if (place.kind == SoftPlace::nothing) continue;
      if (columns == 0) {
        begin();
        p.put_soft(place, 0, true, look_at(piece.at));
        continue;
      }
      if (full) {
        full = false;
        wrap();
      }
      // A wide one that the line has one column left for goes on the next.
      if (column + columns > last_column() + 1) wrap();
      begin();
      p.put_soft(place, columns, true, look_at(piece.at));
      column += columns;
      if (column > last_column()) full = true;
      continue;
    }
    // A Ctrl-Z within the text is a character of its own: '?' with -u,
    // else PC-8's glyph for it through transparent print data.
    if (c == ctrl_z && (piece.kind == Piece::control || !p.s.utf8)) {
      if (full) {
        full = false;
        wrap();
      }
      if (column > last_column()) wrap();
      begin();
      if (p.s.utf8) {
        p.put_printed({Piece::printed, '?'}, look_at(piece.at));
      } else {
        p.set_look(look_at(piece.at));
        p.job += "\033&p1X\032";
      }
      if (++column > last_column()) full = true;
      continue;
    }
    // Nothing to see: it stays on the line, full or not. SO and SI, which
    // would shift to a soft font and back, are left out.
    if (piece.kind == Piece::control) {
      p.end_pc8();
      begin();
      if (c != '\x0e' && c != '\x0f') {
        p.set_look(look_at(piece.at));
        p.job += c;
      }
      continue;
    }
    if (full) {
      // Only a line end or a form feed ends the full line by itself.
      full = false;
      if (c != '\n' && c != '\f') wrap();
      column = 0;
    }
    if (piece.kind == Piece::printed || piece.kind == Piece::shown) {
      // After a tab beyond the last column, the character opens a new line.
      if (column > last_column()) wrap();
      begin();
      if (piece.kind == Piece::printed) {
        p.put_printed(piece, look_at(piece.at));
      } else if (p.s.utf8) {
        p.put_printed({Piece::printed, '?'}, look_at(piece.at));
      } else {
        p.set_look(look_at(piece.at));
        p.job += "\033&p1X\033";
      }
      if (++column > last_column()) full = true;
      continue;
    }
    p.end_pc8();
    if (c == '\t') {
      begin();
      p.set_look(look_at(piece.at));
      do {
        p.job += ' ';
        ++column;
      } while (column % tab != 0);
    } else if (c == '\n') {
      begin();
      wrap();
      numbers.line++;
      numbers.line_shown = false;
    } else if (c == '\f') {
      p.form_feed();
      column = 0;
      numbers.due = numbers.on;
    } else if (c == '\r') {
      // With -l, blanks take the carriage on to the text's first column.
      begin();
      p.set_look(look_at(piece.at));
      p.job += '\r';
      if (numbers.on) p.set_look({});
      p.job += std::string(static_cast<std::size_t>(numbers.field()), ' ');
      column = 0;
    } else if (c == '\b') {
      begin();
      // With -l, never back into the field.
      if (numbers.on && column == 0) continue;
      p.set_look(look_at(piece.at));
      p.job += '\b';
      if (column > 0) --column;
    }
  }
  p.end_pc8();
  p.set_look({});
  p.end_file(true);
}

// Records of 64 raw bytes, each translated on its own: a CR at a record's
// end is dropped when the next raw byte is its LF. From a Ctrl-Z at the
// end of a record that only line ends and Ctrl-Z follow, the record is cut
// and its rest held, as are the records after it while they hold only
// those: the end-of-file mark. A record with other bytes makes what was
// held part of the file again, in records of its own before it.
struct Records {
  std::string raw;
  std::size_t at = 0;
  std::string held, released, carried;

  std::string translated() {
    while (at < raw.size()) {
      std::string chunk = raw.substr(at, 64);
      at += chunk.size();
      std::string out;
      for (std::size_t i = 0; i < chunk.size(); ++i) {
        bool lf_follows = i + 1 < chunk.size() ? chunk[i + 1] == '\n' : at < raw.size() && raw[at] == '\n';
        if (chunk[i] == '\r' && lf_follows) continue;
        out += chunk[i];
      }
      if (!out.empty()) return out;
    }
    return "";
  }

  std::string next() {
    for (;;) {
      if (!released.empty()) {
        std::string record = released.substr(0, 64);
        released.erase(0, 64);
        return record;
      }
      std::string record = carried.empty() ? translated() : std::exchange(carried, "");
      if (record.empty()) return "";
      if (!held.empty()) {
        if (std::all_of(record.begin(), record.end(), line_end_or_mark)) {
          held += record;
        } else {
          carried = record;
          released = std::exchange(held, "");
        }
        continue;
      }
      std::size_t mark = end_mark(record);
      held = record.substr(mark);
      record.resize(mark);
      if (!record.empty()) return record;
    }
  }
};

// A line's bytes below 0x20 print as blanks; with -u it is UTF-8 on its
// own, in NFC, its characters of neither set in their soft fonts. With -e
// the record's stretches of one style, each in its look and read on its
// own.
void print_screen_line(Printer& p, const std::string& record, int line) {
  p.more();
  p.job += format("   %2d: ", line);
  std::string text = record.substr(0, record.find('\0'));
  bool highlighted = p.s.highlight != nullptr && p.file->styled_bytes > 0;
  std::string styles = highlighted ? line_styles(text, p.file->styled_bytes) : std::string(text.size(), ' ');
  for (std::size_t at = 0, end = 0; at < text.size(); at = end) {
    while (end < text.size() && styles[end] == styles[at]) ++end;
    Look look{.bold = styles[at] == 'B', .italic = styles[at] == 'I'};
    p.set_look(look);
    std::vector<Piece> pieces = pieces_of(text.substr(at, end - at), p.s.utf8);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& piece = pieces[i];
      if (piece.kind == Piece::soft) {
        SoftPlace place = p.soft_fonts.place(piece.character);
        if (place.kind != SoftPlace::nothing) p.put_soft(place, p.soft_columns(place, i == 0), true, look);
      } else if (piece.byte < 0x20 && (piece.kind != Piece::printed || !p.s.utf8)) {
        p.end_pc8();
        p.job += ' ';
      } else if (piece.kind == Piece::printed) {
        p.put_printed(piece, look);
      } else {
        p.end_pc8();
        p.job += static_cast<char>(piece.byte);
      }
    }
    p.end_pc8();
  }
  p.end_pc8();
  p.set_look({});
  p.new_line();
}

void print_screens(Printer& p) {
  p.start_file();
  Records records{readable(*p.file), 0, {}, {}, {}};
  for (int screen = 0;; ++screen) {
    std::string record = records.next();
    if (record.empty()) break;
    p.more();
    p.job += format("       Screen %d", screen);
    p.new_line();
    // The file's byte-order mark is not shown; the records keep their bytes.
    if (p.s.utf8 && screen == 0 && starts_with_byte_order_mark(record)) record.erase(0, 3);
    print_screen_line(p, record, 0);
    for (int line = 1; line < 16; ++line) {
      record = records.next();
      if (!record.empty()) print_screen_line(p, record, line);
    }
    p.new_line();
    p.new_line();
  }
  p.end_file(false);
}

// The print length must leave a line of text in a half (print_length - 1
// lines above the stamp, print_length + 1 with -x), and the divider's last
// half-line feed, half a line below the stamp's row, must stay on the
// paper: row 0's baseline is 3/4 of a line of 35 dots below the top margin.
bool print_length_refused(const Settings& s) {
  if (s.ibm_mode) return false;
  int p = s.print_length;
  int lines_in_half = s.no_stamp ? p + 1 : p - 1;
  if (lines_in_half < 1) return true;
  int top_lines = s.screen_mode ? 5 : std::abs(low16(72 - p) / 2);
  double lowest = top_lines * 35 + 0.75 * 35 + (p + 0.5) * 35;
  double paper = s.a4_paper ? 2480 : 2550;
  return lowest > paper;
}

}  // namespace

bool reference_prints(const ReferenceFile& file) {
  bool fails_at_once = file.fails_after && *file.fails_after == 0;
  return file.opens && (!file.content.empty() || fails_at_once);
}

bool reference_refuses(const Settings& options) {
  bool tab_place_refused = !options.ibm_mode && (options.tab_start < -1 || options.tab_start > 6);
  return options.tab_size == 0 || print_length_refused(options) || tab_place_refused ||
         (options.output_name != nullptr && options.output_name[0] == '\0');
}

std::string reference_job(const Settings& options, const std::vector<ReferenceFile>& files,
                          const std::function<ReferenceStamp()>& next_stamp) {
  if (reference_refuses(options)) return "";
  return reference_layout(options, files, next_stamp);
}

std::string reference_layout(const Settings& options, const std::vector<ReferenceFile>& files,
                             const std::function<ReferenceStamp()>& next_stamp) {
  Derived d = derive(options);
  Printer p{d.s, next_stamp, {}};
  const Settings& s = p.s;
  p.job = "\033E";
  if (s.a4_paper) p.job += "\033&l26A";
  p.job += "\033&l1o8d5.6C\033&l64F\033&l0L\033*t300R";
  if (s.utf8) p.job += "\033(19U";
  p.job += "\033(s0p0s0b17H";
  if (s.highlight != nullptr) p.job += "\033(s3T";
  p.job += "\033&l" + std::to_string(d.top_margin) + "E";
  p.job += s.duplex ? "\033&l1S" : "\033&l0S";
  if (s.paper_bin > 0) p.job += "\033&l" + std::to_string(s.paper_bin == 1 ? 1 : s.paper_bin == 2 ? 4 : 2) + "H";
  p.tab_x = low16(s.tab_start * 500 - 910);
  for (const ReferenceFile& file : files) {
    if (file.opens && !reference_prints(file)) continue;
    if (!s.combine) p.job += "\033&a1G";
    p.new_file = true;
    if (!file.opens) continue;
    p.file = &file;
    if (s.screen_mode)
      print_screens(p);
    else
      print_text(p);
  }
  return p.job + "\033E";
}

std::vector<PrinterCharacter> reference_text(const std::string& raw, bool utf8) {
  std::string text = delivered(raw);
  if (utf8 && starts_with_byte_order_mark(text)) text.erase(0, 3);
  std::vector<PrinterCharacter> printed;
  for (const Piece& p : pieces_of(text, utf8, true)) {
    if (p.kind == Piece::special && (p.byte == '\t' || p.byte == '\n' || p.byte == '\f')) continue;
    if (p.kind == Piece::sequence) continue;
    if (p.kind == Piece::soft) {
      // A soft font's characters say nothing of what a code means; those
      // that print as '?' and blanks do.
      SoftPlace place = SoftFontsModel{}.place(p.character);
      if (place.kind == SoftPlace::question) printed.push_back({SymbolSet::windows_latin_1, '?'});
      if (place.kind == SoftPlace::blanks)
        printed.insert(printed.end(), static_cast<std::size_t>(place.columns), {SymbolSet::windows_latin_1, ' '});
      continue;
    }
    if (utf8 && p.kind == Piece::control && (p.byte == '\x0e' || p.byte == '\x0f')) continue;  // left out
    if (utf8 && (p.kind == Piece::shown || (p.byte == ctrl_z && p.kind == Piece::control))) {
      printed.push_back({SymbolSet::windows_latin_1, '?'});
      continue;
    }
    bool pc8 = utf8 ? p.kind == Piece::printed && p.pc8 : true;
    printed.push_back({pc8 ? SymbolSet::pc8 : SymbolSet::windows_latin_1, p.byte});
  }
  return printed;
}

ReferenceStamp reference_stamp(int64_t seconds) {
  std::time_t when = static_cast<std::time_t>(seconds);
  std::tm t{};
  if (gmtime_r(&when, &t) == nullptr) return {"?\?/?\?/?\?\?\?", "?\?:?\?"};
  char date[40], time[24];
  std::snprintf(date, sizeof date, "%2d/%02d/%4d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  std::snprintf(time, sizeof time, "%2d:%02d", t.tm_hour, t.tm_min);
  return {date, time};
}

}  // namespace kesto::testing
