// SPDX-License-Identifier: MIT
// The printer language of a job; see pcl.h. The header sets up every page:
// the paper size when asked for, landscape, 5.6/48-inch lines, 64 lines of
// text without perforation skip, 300 dpi, 17 pitch; with -u the primary
// font's symbol set is Windows Latin 1; with -k the number of copies.
#include "base/pcl.h"

#include <algorithm>
#include <array>

#include "base/settings.h"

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

// Text read as UTF-8 to its end; a control byte goes out as control_as
// makes it.
template <typename ControlAs>
void put_utf8(OutputStream& out, std::string_view text, ControlAs control_as) {
  Pc8Run run;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (is_control(*p)) {
      end_pc8_run(out, run);
      put(out, control_as(static_cast<char>(*p++)));
      continue;
    }
    Decoded d = *p < 0x80 ? Decoded{*p, 1} : decode_utf8(p, end, false);
    put_character(out, run, d.character);
    p += d.length;
  }
  end_pc8_run(out, run);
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

void put_name(OutputStream& out, std::string_view name, Encoding encoding) {
  auto printable = [](char c) { return is_control(static_cast<unsigned char>(c)) ? '?' : c; };
  if (encoding == Encoding::utf8) return put_utf8(out, name, printable);
  for (char c : name) put(out, printable(c));
}

void put_utf8_line(OutputStream& out, std::string_view line) {
  put_utf8(out, line, [](char c) { return c; });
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
