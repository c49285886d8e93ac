// SPDX-License-Identifier: MIT
// The printer language of a job; see pcl.h. The header sets up every page:
// the paper size when asked for, landscape, 5.6/48-inch lines, 64 lines of
// text without perforation skip, 300 dpi, 17 pitch; with -u the primary
// font's symbol set is Windows Latin 1; with -k the number of copies.
#include "base/pcl.h"

#include <algorithm>
#include <array>

#include "base/nfc.h"
#include "base/settings.h"
#include "base/soft_fonts.h"

namespace kesto {
namespace {

// The PCL paper source numbers for the -b values 1 and 2; anything else
// above 0 is manual feed.
int paper_source(int16_t paper_bin) {
  if (paper_bin == 1) return 1;
  if (paper_bin == 2) return 4;
  return 2;
}

constexpr std::string_view fixed_font = "\033(s0p0s0b17H";
// Courier by its base value, which PCL 5 printers match to their scalable
// Courier (4099) and older ones to their bitmap Courier alike.
constexpr std::string_view courier_typeface = "\033(s3T";

constexpr std::string_view bold_weight = "\033(s3B";
constexpr std::string_view medium_weight = "\033(s0B";
constexpr std::string_view italic_style = "\033(s1S";
constexpr std::string_view upright_style = "\033(s0S";
constexpr std::string_view underline_on = "\033&dD";
constexpr std::string_view underline_off = "\033&d@";

// A right margin on a dot that is a multiple of 10: with the HMI at
// 4/120 inch, 10 dots, column n ends at (n + 1) * 10 dots. A dot between
// those goes down to the one before it, never past it. The margin stays
// until the next margin sequence; the next font selection sets the HMI
// from its font.
constexpr int limit_hmi_dots = 10;
void put_right_limit(OutputStream& out, int dots) {
  put(out, "\033&k4H\033&a");
  put_int(out, dots / limit_hmi_dots - 1);
  put(out, 'M');
}

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// How a character of a name or a screen line prints with soft fonts: from
// bytes made once (a name: counted once, downloaded before), or straight
// into the job, downloads and all (a screen line).
struct SoftText {
  SoftFonts* fonts = nullptr;
  bool straight = false;
};

// One character of a segment that is no control character. A mark with
// nothing before it in the text takes a column of its own.
void put_text_character(OutputStream& out, Pc8Run& pc8, SoftRun& soft, char32_t c, bool first, SoftText text) {
  if (text.fonts == nullptr || has_printer_character(c)) {
    end_soft_run(out, soft);
    put_character(out, pc8, c);
    return;
  }
  SoftCharacter placed = text.fonts->place(c, text.straight);
  if (placed.kind == SoftCharacter::Kind::nothing) return;
  if (placed.kind == SoftCharacter::Kind::glyph && placed.glyph.columns == 0 && first) placed.glyph.columns = 1;
  end_pc8_run(out, pc8);
  if (text.straight)
    put_placed(out, *text.fonts, soft, placed);
  else
    put_placed_character(out, soft, placed);
}

// Each segment of a whole text (nfc.h), a control byte one of its own:
// each(start, length, segment).
template <typename Each>
void for_each_segment(std::string_view text, Each each) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  NfcSegment segment;
  for (const auto* p = begin; p < end;) {
    std::size_t n = read_nfc_segment(p, end, false, segment);
    each(static_cast<std::size_t>(p - begin), n, segment);
    p += n;
  }
}

// Text read as UTF-8 to its end; a control byte goes out as control_as
// makes it.
template <typename ControlAs>
void put_utf8(OutputStream& out, std::string_view text, ControlAs control_as, SoftText soft_text) {
  Pc8Run pc8;
  SoftRun soft;
  for_each_segment(text, [&](std::size_t at, std::size_t, const NfcSegment& segment) {
    std::size_t i = 0;
    if (is_control(static_cast<unsigned char>(text[at]))) {
      end_soft_run(out, soft);
      end_pc8_run(out, pc8);
      put(out, control_as(text[at]));
      i = 1;  // the marks after it stand over it
    }
    for (; i < segment.count; ++i)
      put_text_character(out, pc8, soft, segment.characters[i], at == 0 && i == 0, soft_text);
  });
  end_soft_run(out, soft);
  end_pc8_run(out, pc8);
}

// The columns of a segment of a name, as put_utf8 prints it.
std::size_t segment_columns(const NfcSegment& segment, bool first, SoftFonts* fonts) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < segment.count; ++i) {
    const char32_t c = segment.characters[i];
    if (fonts == nullptr || c < 0x20 || c == 0x7f || has_printer_character(c)) {
      ++columns;
      continue;
    }
    SoftCharacter placed = fonts->place(c, false);
    const bool mark = placed.kind == SoftCharacter::Kind::glyph && placed.glyph.columns == 0;
    columns += mark && first && i == 0 ? 1 : static_cast<std::size_t>(placed.columns());
  }
  return columns;
}

}  // namespace

void put_job_header(OutputStream& out, const PageSetup& setup) {
  put(out, "\033E");
  // Before the orientation and margins: a new page size resets them.
  if (setup.a4_paper) put(out, "\033&l26A");
  put(out, "\033&l1o8d5.6C\033&l64F\033&l0L\033*t300R");
  if (setup.windows_latin_1) put(out, select_windows_latin_1);
  put(out, fixed_font);
  if (setup.courier) put(out, courier_typeface);
  put(out, "\033&l");
  put_int(out, setup.top_margin);
  put(out, 'E');
  put(out, setup.duplex ? "\033&l1S" : "\033&l0S");
  if (setup.paper_bin > 0) {
    put(out, "\033&l");
    put_int(out, paper_source(setup.paper_bin));
    put(out, 'H');
  }
  if (setup.copies > 1) {
    put(out, "\033&l");
    put_int(out, setup.copies);
    put(out, 'X');
  }
}

void put_job_end(OutputStream& out) { put(out, "\033E"); }

void put_front_side(OutputStream& out) { put(out, "\033&a1G"); }

void put_margins(OutputStream& out, Area area) {
  put(out, "\033&a0r");
  put_int(out, area.right);
  put(out, 'm');
  put_int(out, area.left);
  put(out, "L\r");
}

void put_row(OutputStream& out, int row) {
  put(out, "\033&a");
  put_int(out, row);
  put(out, 'R');
}

void put_divider(OutputStream& out, int16_t print_length) {
  put_margins(out, areas::divider);
  // One mark per half row: the bar, CR back to the divider column, and the
  // half-line feed; written a block of marks at a time.
  static constexpr std::string_view mark = "|\r\033=";
  static constexpr int block_marks = 32;
  static constexpr auto block = [] {
    std::array<char, block_marks * mark.size()> b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = mark[i % mark.size()];
    return b;
  }();
  for (int marks = wrap16(2 * print_length + 1); marks > 0; marks -= block_marks)
    put(out, block.data(), mark.size() * static_cast<std::size_t>(std::min(marks, block_marks)));
}

void put_name(OutputStream& out, std::string_view name, Encoding encoding, SoftFonts* fonts) {
  auto printable = [](char c) { return is_control(static_cast<unsigned char>(c)) ? '?' : c; };
  if (encoding == Encoding::utf8) return put_utf8(out, name, printable, SoftText{fonts, false});
  for (char c : name) put(out, printable(c));
}

std::vector<NamePiece> name_pieces(std::string_view name, Encoding encoding, SoftFonts* fonts) {
  std::vector<NamePiece> pieces;
  if (encoding == Encoding::bytes) {
    for (std::size_t i = 0; i <= name.size(); ++i) pieces.push_back({i, i < name.size() ? 1u : 0u});
    return pieces;
  }
  for_each_segment(name, [&](std::size_t at, std::size_t, const NfcSegment& segment) {
    pieces.push_back({at, segment_columns(segment, at == 0, fonts)});
  });
  pieces.push_back({name.size(), 0});
  return pieces;
}

std::size_t name_columns(std::string_view name, Encoding encoding, SoftFonts* fonts) {
  if (encoding == Encoding::bytes) return name.size();
  std::size_t columns = 0;
  for (const NamePiece& piece : name_pieces(name, encoding, fonts)) columns += piece.columns;
  return columns;
}

void place_name_glyphs(OutputStream& out, std::string_view name, SoftFonts& fonts) {
  for_each_segment(name, [&](std::size_t, std::size_t, const NfcSegment& segment) {
    for (char32_t c : segment.view())
      if (c >= 0x20 && c != 0x7f && !has_printer_character(c)) fonts.place(c);
  });
  put_downloads(out, fonts);
}

void put_utf8_line(OutputStream& out, std::string_view line, SoftFonts* fonts) {
  put_utf8(out, line, [](char c) { return static_cast<unsigned char>(c) < 0x20 ? ' ' : c; }, SoftText{fonts, true});
}

void put_text_style(OutputStream& out, TextStyle from, TextStyle to) {
  put_font_style(out, font_style_of(from), font_style_of(to));
}

void put_font_style(OutputStream& out, FontStyle from, FontStyle to) {
  if (from == to) return;
  if (from.bold && !to.bold) put(out, medium_weight);
  if (from.italic && !to.italic) put(out, upright_style);
  if (from.underline && !to.underline) put(out, underline_off);
  if (to.bold && !from.bold) put(out, bold_weight);
  if (to.italic && !from.italic) put(out, italic_style);
  if (to.underline && !from.underline) put(out, underline_on);
}

void put_control_picture(OutputStream& out, char byte) {
  put(out, "\033&p1X");
  put(out, byte);
}

void put_index_tab(OutputStream& out, int16_t x, int top, std::string_view label, Encoding encoding, bool courier) {
  put(out, "\033&f0S");
  put_margins(out, areas::full_width);
  put(out, "\033*p");
  put_int(out, x);
  put(out, 'x');
  put_int(out, top);
  // Transparent source, opaque pattern, the rectangle filled with 15 % grey;
  // the label 40 dots right and 62 down, in 14-point Univers, against a
  // right margin on the tab's right edge. The margin is set before the font,
  // whose selection gives the label's blanks their own width again.
  put(out, "Y\033*v0n1O\033*c");
  put_int(out, index_tab_width);
  put(out, 'a');
  put_int(out, index_tab_height);
  put(out, "b15g2P\033*p+40x+62Y");
  put_right_limit(out, x + index_tab_width);
  put(out, "\033(s1p0s8b14v4148T");
  put_name(out, label, encoding);
  put(out, fixed_font);
  if (courier) put(out, courier_typeface);
  put(out, "\033&f1S");
}

}  // namespace kesto
