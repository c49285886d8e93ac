// SPDX-License-Identifier: MIT
// The table-driven option parser.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "options/option_table.h"

namespace kesto {

struct ParseResult {
  enum Status { Ok, NoArguments, IllegalLetter, IllegalWord, NumberOutOfRange } status = Ok;
  int count = 1;            ///< words retained, the program name included
  char illegal_letter = 0;  ///< as typed, when status is IllegalLetter
  /// When status is IllegalWord: a word that begins with "--" but is not
  /// "--" itself, whole.
  std::string_view illegal_word;
  /// When status is NumberOutOfRange: the option as typed, from its letter
  /// to the end of its number, inside its word.
  std::string_view out_of_range;
  /// applied[i]: this run set the target of table row i.
  std::vector<bool> applied;
};

/// Applies the options among the words and moves the other words, in order,
/// to the front behind the program name. The word "--" ends the options:
/// the words after it are kept as they are, whatever they begin with.
/// Stops at an illegal letter, at any other word that begins with "--", and
/// at a number that does not fit in 16 bits. Messages about the table
/// itself go to err.
ParseResult parse_options(int argc, char** argv, const OptionEntry* table, int count, std::FILE* err);

/// The first row for a letter, or nullptr.
const OptionEntry* find_option(char letter, const OptionEntry* table, int count);
struct OptionApplied {
  const char* next;         ///< where the scan of the word goes on; nullptr when the word ends
  bool number_fits = true;  ///< false: an Integer row's number did not fit, and was not stored
  bool target_set = true;   ///< false for a row of an invalid type
};
/// Applies the option whose letter stands at position.
OptionApplied set_option(const OptionEntry& entry, const char* position, std::FILE* err);

struct ParsedInt {
  int16_t value = 0;  ///< the low 16 bits, as a signed number
  bool fits = true;   ///< the number as typed lies within -32768 to 32767
};
/// Reads a number the C way (decimal, 0 octal, 0x hex) in 16 bits.
ParsedInt parse_int(const char*& position);

/// The usage listing, with the current values, and the line for "--".
void print_usage(const OptionEntry* table, int count, std::FILE* err);

}  // namespace kesto
