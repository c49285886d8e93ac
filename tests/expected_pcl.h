// SPDX-License-Identifier: MIT
// The PCL pieces that expected jobs are written from, as literal bytes.
#pragma once

#include <cstdio>
#include <string>

namespace kesto::testing::pcl {

/// The stamp time that SOURCE_DATE_EPOCH=fixed_epoch gives: 7 March 2024, 9:05 UTC.
inline const char* const fixed_epoch = "1709802300";
inline const char* const fixed_date = " 3/07/2024";
inline const char* const fixed_time = " 9:05";

inline std::string header(int top_margin = 5, bool duplex = false, const std::string& paper = "") {
  return "\033E\033&l1o8d5.6C\033&l64F\033&l0L\033*t300R\033(s0p0s0b17H\033&l" + std::to_string(top_margin) + "E" +
         (duplex ? "\033&l1S" : "\033&l0S") + paper;
}
/// The header of a -u job: Windows Latin 1 for the primary font, chosen
/// before the font itself.
inline std::string utf8_header(int top_margin = 5) {
  std::string h = header(top_margin);
  return h.insert(h.find("\033(s0p"), "\033(19U");
}
/// Bytes of the PC-8 set, between the switch to it and the one back.
inline std::string in_pc8(const std::string& bytes) { return "\033(10U" + bytes + "\033(19U"; }
/// The header of a job on A4 paper: the page size comes first after the reset.
inline std::string a4_header(int top_margin = 5) { return "\033E\033&l26A" + header(top_margin).substr(2); }
inline const std::string front = "\033&a1G";
inline const std::string left_half = "\033&a0r85m5L\r";
inline const std::string right_half = "\033&a0r172m92L\r";
inline const std::string full_width = "\033&a0r172m5L\r";
inline const std::string job_end = "\033E";

inline std::string repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

inline std::string divider(int print_length = 62) {
  return "\033&a0r90m88L\r" + repeat("|\r\033=", 2 * print_length + 1);
}
/// Divider and form feed: how every sheet ends with the divider on.
inline std::string eject(int print_length = 62) { return divider(print_length) + "\f"; }

inline std::string padded(const std::string& s, std::size_t width) {
  return s.size() < width ? s + std::string(width - s.size(), ' ') : s;
}

/// The stamp of one half, at the fixed time.
inline std::string footer(const std::string& name, int page, int print_length = 62) {
  char number[16];
  std::snprintf(number, sizeof number, "%2d", page);
  return "\r\033&a" + std::to_string(print_length) + "RFile: " + padded(name, 48) + fixed_date + " " +
         fixed_time + " Page " + number;
}

/// The one stamp of a sheet without the divider, at the fixed time.
inline std::string sheet_footer(const std::string& name, int sheet, int print_length = 62) {
  char number[16];
  std::snprintf(number, sizeof number, "%-3d", sheet);
  return full_width + "\033&a" + std::to_string(print_length) + "RFile: " + padded(name, 133) + "Page: " + number +
         " " + fixed_date + " " + fixed_time;
}

/// With -l: the field of a line's number, and of the rest of a wrapped line.
inline std::string numbered(int line) {
  char field[16];
  std::snprintf(field, sizeof field, "%5d ", line);
  return field;
}
inline const std::string continued = "    + ";

/// n lines of text, each ended the way the layout ends a line within a half.
inline std::string lines(const std::string& text, int n) { return repeat(text + "\r\n", n); }

}  // namespace kesto::testing::pcl
