// The table-driven option parser.
#pragma once

#include <cstdint>
#include <cstdio>

#include "options/option_table.h"

namespace kesto {

struct ParseResult {
  enum Status { Ok, NoArguments, IllegalLetter } status = Ok;
  int count = 1;            ///< words retained, the program name included
  char illegal_letter = 0;  ///< as typed, when status is IllegalLetter
};

/// Applies the options among the words and moves the other words, in order,
/// to the front behind the program name. Stops at an illegal letter.
/// Messages about the table itself go to err.
ParseResult parse_options(int argc, char** argv, const OptionEntry* table, int count, std::FILE* err);

/// The first row for a letter, or nullptr.
const OptionEntry* find_option(char letter, const OptionEntry* table, int count);
/// Applies the option whose letter stands at position; returns where the
/// scan of the word goes on, or nullptr when the word ends.
const char* set_option(const OptionEntry& entry, const char* position, std::FILE* err);
/// Reads a number the C way (decimal, 0 octal, 0x hex) in 16 bits.
int16_t parse_int(const char*& position);

/// The usage listing, with the current values.
void print_usage(const OptionEntry* table, int count, std::FILE* err);

}  // namespace kesto
