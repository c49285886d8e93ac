// SPDX-License-Identifier: MIT
// The character properties a -u listing needs, as tables that
// src/base/gen/unicode_tables.py makes from the Unicode Character Database
// (unicode_tables.cc). Every table is sorted by code point; see unicode.h
// for the questions they answer.
#pragma once

#include <cstdint>
#include <span>

namespace kesto::unicode_tables {

struct CodeRange {
  char32_t first, last;
};

struct ClassRange {
  char32_t first, last;
  uint8_t combining_class;
};

/// A canonical decomposition mapping, one level: one character, or two
/// (second is 0 for one).
struct Decomposition {
  char32_t character, first, second;
};

/// Two characters that compose canonically, sorted by first, then second.
struct Composition {
  char32_t first, second, composite;
};

extern const std::span<const CodeRange> wide;        ///< East Asian Width W or F
extern const std::span<const CodeRange> combining;   ///< combining class above 0, or a mark (Mn, Me)
extern const std::span<const CodeRange> ignorable;   ///< Default_Ignorable_Code_Point
extern const std::span<const CodeRange> spaces;      ///< space separators (Zs)
extern const std::span<const CodeRange> maybe_nfc;   ///< NFC_Quick_Check Maybe
extern const std::span<const ClassRange> classes;    ///< combining classes above 0
extern const std::span<const Decomposition> decompositions;
extern const std::span<const Composition> compositions;

}  // namespace kesto::unicode_tables
