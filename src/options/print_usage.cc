// SPDX-License-Identifier: MIT
// The usage listing: one line per option, with the value now in force,
// and what "--" does.
#include <cstdio>

#include "options/parse_options.h"

namespace kesto {

void print_usage(const OptionEntry* table, int count, std::FILE* err) {
  for (int i = 0; i < count; ++i) {
    const OptionEntry& e = table[i];
    char letter = option_letter(e);
    switch (option_type(e)) {
      case static_cast<uint16_t>(OptionType::Integer):
        std::fprintf(err, "-%c<num> %-40s (value is ", letter, e.help);
        std::fprintf(err, "%-5d)\n", *e.target.number);
        break;
      case static_cast<uint16_t>(OptionType::Boolean):
        std::fprintf(err, "-%c      %-40s (value is ", letter, e.help);
        std::fprintf(err, "%-5s)\n", *e.target.number != 0 ? "TRUE" : "FALSE");
        break;
      case static_cast<uint16_t>(OptionType::Character):
        std::fprintf(err, "-%c<c>   %-40s (value is ", letter, e.help);
        std::fprintf(err, "%-5c)\n", static_cast<char>(*e.target.number));
        break;
      case static_cast<uint16_t>(OptionType::String): {
        const char* value = *e.target.text;
        std::fprintf(err, "-%c<str> %-40s (value is ", letter, e.help);
        std::fprintf(err, "<%s>)\n", value != nullptr ? value : "(null)");
        break;
      }
      case static_cast<uint16_t>(OptionType::Procedure):
        std::fprintf(err, "-%c<str> %-40s\n", letter, e.help);
        break;
      default:
        break;
    }
  }
  std::fputs("--      end of options: the words after it are not options\n", err);
}

}  // namespace kesto
