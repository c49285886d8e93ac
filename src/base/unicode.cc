// SPDX-License-Identifier: MIT
// The character properties of unicode.h: for the Basic Multilingual Plane
// from the direct table of character_table.h, beyond it (and to make that
// table) by binary search of the generated tables; Hangul syllables are composed and decomposed by their
// arithmetic, as the standard defines them, rather than listed.
#include "base/unicode.h"

#include <algorithm>

#include "base/character_table.h"
#include "base/unicode_tables.h"

namespace kesto {
namespace {

namespace tables = unicode_tables;

bool in_ranges(std::span<const tables::CodeRange> ranges, char32_t c) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                             [](char32_t value, const tables::CodeRange& r) { return value < r.first; });
  return it != ranges.begin() && c <= (it - 1)->last;
}

// Hangul: 19 leading consonants, 21 vowels and 28 trailing consonants (the
// first "none") make the 11172 syllables from U+AC00.
constexpr char32_t syllable_base = 0xAC00, leading_base = 0x1100, vowel_base = 0x1161, trailing_base = 0x11A7;
constexpr char32_t leading_count = 19, vowel_count = 21, trailing_count = 28;
constexpr char32_t syllable_count = leading_count * vowel_count * trailing_count;

bool is_syllable(char32_t c) { return c >= syllable_base && c < syllable_base + syllable_count; }

char32_t compose_hangul(char32_t first, char32_t second) {
  if (first >= leading_base && first < leading_base + leading_count && second >= vowel_base &&
      second < vowel_base + vowel_count)
    return syllable_base + ((first - leading_base) * vowel_count + (second - vowel_base)) * trailing_count;
  if (is_syllable(first) && (first - syllable_base) % trailing_count == 0 && second > trailing_base &&
      second < trailing_base + trailing_count)
    return first + (second - trailing_base);
  return 0;
}

}  // namespace

CharacterWidth character_width(char32_t c) {
  return c < table_planes_end ? bmp_properties(c).width() : searched_width(c);
}

bool continues_segment(char32_t c) {
  return c < table_planes_end ? bmp_properties(c).continues_segment() : searched_continues_segment(c);
}

bool is_space_separator(char32_t c) {
  return c < table_planes_end ? bmp_properties(c).is_space_separator() : searched_space_separator(c);
}

CanonicalPair canonical_decomposition(char32_t c) {
  if (c < table_planes_end && !bmp_properties(c).decomposes_canonically()) return {};
  return searched_decomposition(c);
}

CharacterWidth searched_width(char32_t c) {
  if (in_ranges(tables::ignorable, c)) return CharacterWidth::none;
  if (in_ranges(tables::combining, c)) return CharacterWidth::combining;
  if (in_ranges(tables::wide, c)) return CharacterWidth::wide;
  return CharacterWidth::narrow;
}

uint8_t combining_class(char32_t c) {
  // Nothing below the combining grave accent has a class.
  if (c < 0x300) return 0;
  auto it = std::upper_bound(tables::classes.begin(), tables::classes.end(), c,
                             [](char32_t value, const tables::ClassRange& r) { return value < r.first; });
  if (it == tables::classes.begin() || c > (it - 1)->last) return 0;
  return (it - 1)->combining_class;
}

char32_t compose(char32_t first, char32_t second) {
  if (char32_t hangul = compose_hangul(first, second)) return hangul;
  auto it = std::lower_bound(tables::compositions.begin(), tables::compositions.end(), first,
                             [](const tables::Composition& p, char32_t value) { return p.first < value; });
  for (; it != tables::compositions.end() && it->first == first; ++it)
    if (it->second == second) return it->composite;
  return 0;
}

// Nothing below the combining grave accent continues a segment.
bool searched_continues_segment(char32_t c) {
  return c >= 0x300 && (combining_class(c) != 0 || in_ranges(tables::maybe_nfc, c));
}

bool searched_space_separator(char32_t c) { return in_ranges(tables::spaces, c); }

CanonicalPair searched_decomposition(char32_t c) {
  if (c < 0xC0) return {};  // the first decomposable character is À
  if (is_syllable(c)) {
    char32_t index = c - syllable_base;
    char32_t trailing = index % trailing_count;
    // An LVT syllable is its LV syllable and the trailing consonant.
    if (trailing != 0) return {c - trailing, trailing_base + trailing};
    return {leading_base + index / (vowel_count * trailing_count),
            vowel_base + (index % (vowel_count * trailing_count)) / trailing_count};
  }
  auto it = std::lower_bound(tables::decompositions.begin(), tables::decompositions.end(), c,
                             [](const tables::Decomposition& d, char32_t value) { return d.character < value; });
  if (it == tables::decompositions.end() || it->character != c) return {};
  return {it->first, it->second};
}

}  // namespace kesto
