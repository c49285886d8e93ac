// SPDX-License-Identifier: MIT
// Single-letter options, described by a table: each row names its letter,
// how its value is written, where the value goes and its help text. The
// parser knows nothing of the program that owns the table.
#pragma once

#include <cstdint>

namespace kesto {

enum class OptionType : uint16_t { Integer = 0, Boolean = 1, Character = 2, String = 3, Procedure = 4 };

/// Where an option's value goes; which member applies depends on the type.
struct OptionTarget {
  int16_t* number = nullptr;               ///< Integer, Boolean, Character
  const char** text = nullptr;             ///< String
  void (*procedure)(const char*) = nullptr;  ///< Procedure
};

struct OptionEntry {
  uint16_t key;  ///< letter in bits 0 to 6, type in bits 7 to 10
  OptionTarget target;
  const char* help;
};

constexpr uint16_t option_key(char letter, uint16_t type) {
  return static_cast<uint16_t>((static_cast<uint16_t>(letter) & 0x7f) | ((type & 0xf) << 7));
}
constexpr char option_letter(const OptionEntry& e) { return static_cast<char>(e.key & 0x7f); }
/// The raw 4-bit type field, which may hold values that are no OptionType.
constexpr uint16_t option_type(const OptionEntry& e) { return (e.key >> 7) & 0xf; }

}  // namespace kesto
