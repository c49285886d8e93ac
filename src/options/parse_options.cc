// SPDX-License-Identifier: MIT
// Option words begin with '-' and hold one or more option letters; every
// other word, a lone '-' among them, is kept, in order, for the caller, and
// so is every word after "--", so that a name that begins with '-' can be
// given. Other words that begin with "--" are no letters but illegal words.
#include "options/parse_options.h"

#include <cstring>

namespace kesto {

const OptionEntry* find_option(char letter, const OptionEntry* table, int count) {
  for (int i = 0; i < count; ++i)
    if (option_letter(table[i]) == letter) return &table[i];
  return nullptr;
}

// A number that does not fit is not stored: the target keeps its value.
OptionApplied set_option(const OptionEntry& entry, const char* position, std::FILE* err) {
  const char* p = position + 1;
  switch (option_type(entry)) {
    case static_cast<uint16_t>(OptionType::Integer): {
      ParsedInt number = parse_int(p);
      if (number.fits) *entry.target.number = number.value;
      return {p, number.fits};
    }
    case static_cast<uint16_t>(OptionType::Boolean):
      *entry.target.number = 1;
      return {p};
    case static_cast<uint16_t>(OptionType::Character):
      *entry.target.number = static_cast<signed char>(*p);
      return {*p == '\0' ? nullptr : p + 1};
    case static_cast<uint16_t>(OptionType::String):
      *entry.target.text = p;
      return {nullptr};
    case static_cast<uint16_t>(OptionType::Procedure):
      entry.target.procedure(p);
      return {nullptr};
    default:
      std::fputs("INTERNAL ERROR: BAD ARGUMENT TYPE\n", err);
      return {p, true, false};
  }
}

namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Applies the letters of one option word; false at an illegal letter or a
// number that does not fit, which the result then names.
bool apply_word(const char* word, const OptionEntry* table, int count, std::FILE* err, ParseResult& result) {
  for (const char* p = word + 1; p != nullptr && *p != '\0';) {
    // A byte above 127 never names an option.
    const OptionEntry* entry = static_cast<unsigned char>(*p) > 127 ? nullptr : find_option(fold(*p), table, count);
    if (entry == nullptr) {
      result.status = ParseResult::IllegalLetter;
      result.illegal_letter = *p;
      return false;
    }
    OptionApplied applied = set_option(*entry, p, err);
    if (!applied.number_fits) {
      result.status = ParseResult::NumberOutOfRange;
      result.out_of_range = std::string_view(p, static_cast<std::size_t>(applied.next - p));
      return false;
    }
    if (applied.target_set) result.applied[static_cast<std::size_t>(entry - table)] = true;
    p = applied.next;
  }
  return true;
}

}  // namespace

ParseResult parse_options(int argc, char** argv, const OptionEntry* table, int count, std::FILE* err) {
  ParseResult result;
  result.applied.assign(count > 0 ? static_cast<std::size_t>(count) : 0, false);
  if (argc == 1) {
    result.status = ParseResult::NoArguments;
    return result;
  }
  int kept = 1;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    char* word = argv[i];
    if (options_ended || word[0] != '-' || word[1] == '\0') {
      argv[kept++] = word;
    } else if (std::strcmp(word, "--") == 0) {
      options_ended = true;
    } else if (word[1] == '-') {
      result.status = ParseResult::IllegalWord;
      result.illegal_word = word;
      break;
    } else if (!apply_word(word, table, count, err, result)) {
      break;
    }
  }
  result.count = kept;
  return result;
}

}  // namespace kesto
