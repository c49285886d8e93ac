// SPDX-License-Identifier: MIT
// kesto's options, in the order of the usage listing.
#include "job/kesto_options.h"

namespace kesto {
namespace {

OptionEntry number(char letter, OptionType type, int16_t& field, const char* help) {
  return {option_key(letter, static_cast<uint16_t>(type)), {&field, nullptr, nullptr}, help};
}

OptionEntry text(char letter, const char*& field, const char* help) {
  return {option_key(letter, static_cast<uint16_t>(OptionType::String)), {nullptr, &field, nullptr}, help};
}

}  // namespace

OptionTable option_table(Settings& s) {
  using T = OptionType;
  return {{
      number('x', T::Boolean, s.no_stamp, "turn off date and time stamp"),
      number('s', T::Boolean, s.screen_mode, "enable Forth screenfile mode"),
      number('v', T::Boolean, s.no_divider, "disable vertical line"),
      number('t', T::Integer, s.tab_size, "spacing of tab stops"),
      number('p', T::Integer, s.print_length, "print length in lines"),
      number('i', T::Boolean, s.ibm_mode, "IBM mode, 66 lines, no FF's"),
      number('d', T::Boolean, s.duplex, "turn on duplex printing"),
      number('b', T::Integer, s.paper_bin, "paper bin (1=top, 2=bottom, 3=manual)"),
      number('a', T::Boolean, s.a4_paper, "A4 paper instead of letter"),
      number('u', T::Boolean, s.utf8, "text is UTF-8"),
      number('l', T::Boolean, s.line_numbers, "number the lines"),
      text('e', s.highlight, "highlight syntax [language]"),
      number('c', T::Boolean, s.combine, "combine files on one sheet"),
      number('m', T::Integer, s.tab_start, "create index divider tabs [start pos]"),
      text('n', s.tab_name, "name to print on index tab"),
      text('o', s.output_name, "output device or file"),
      number('k', T::Integer, s.copies, "number of copies (1 to 999)"),
      text('r', s.sheet_range, "print only sheets <first>[-<last>]"),
      number('w', T::Boolean, s.count_only, "count the sheets, send nothing"),
      text('q', s.queue_name, "print queue (default: lp's choice)"),
      text('f', s.route_name, "force the language sent: pcl or pdf"),
  }};
}

}  // namespace kesto
