// SPDX-License-Identifier: MIT
// The direct table of character properties says of every code point of the
// Basic Multilingual Plane what the binary searches of the generated tables
// say, and the questions beyond it are still the searches'.
#include "base/character_table.h"

#include <gtest/gtest.h>

#include "base/nfc.h"
#include "base/unicode.h"

namespace kesto::testing {
namespace {

TEST(CharacterTable, EveryCodePointOfThePlaneAsTheSearchesSayIt) {
  int differing = 0;
  for (char32_t c = 0; c < table_planes_end; ++c) {
    CharacterProperties p = bmp_properties(c);
    bool same = p.width() == searched_width(c) && p.continues_segment() == searched_continues_segment(c) &&
                p.decomposes_canonically() == (searched_decomposition(c).first != 0) &&
                p.is_space_separator() == searched_space_separator(c);
    if (!same && ++differing <= 10) ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c);
  }
  EXPECT_EQ(differing, 0);
}

TEST(CharacterTable, TheQuestionsGiveTheSearchesAnswersOnAndBeyondThePlane) {
  // Marks, Hangul, CJK, spaces, ignorables, and characters of the planes
  // beyond: emoji, the CJK extensions, tags and their ends.
  for (char32_t c : {U'a', U'\u00e9', U'\u0301', U'\u0439', U'\u3000', U'\u4e00', U'\uac00', U'\uac01', U'\u200d',
                     U'\ufe0f', U'\uffff', U'\U0001F600', U'\U00020000', U'\U0001D15E', U'\U000E0001',
                     U'\U0010FFFF', U'\U000E0100', U'\U0001F3FB'}) {
    SCOPED_TRACE(static_cast<uint32_t>(c));
    EXPECT_EQ(character_width(c), searched_width(c));
    EXPECT_EQ(continues_segment(c), searched_continues_segment(c));
    EXPECT_EQ(is_space_separator(c), searched_space_separator(c));
    EXPECT_EQ(canonical_decomposition(c).first, searched_decomposition(c).first);
    EXPECT_EQ(canonical_decomposition(c).second, searched_decomposition(c).second);
  }
}

// The shortcut of a character that is its own NFC is taken only where the
// whole normalization gives that character back.
TEST(CharacterTable, ACharacterMarkedItsOwnNfcIsWhatTheWholeNormalizationGives) {
  int differing = 0, own = 0, own_decomposing = 0;
  for (char32_t c = 0; c < table_planes_end; ++c) {
    if (!bmp_properties(c).is_own_nfc()) continue;
    ++own;
    if (bmp_properties(c).decomposes_canonically()) ++own_decomposing;
    NfcSegment whole;
    normalize_segment_fully({&c, 1}, whole);
    if ((whole.count != 1 || whole.characters[0] != c) && ++differing <= 10)
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c);
  }
  EXPECT_EQ(differing, 0);
  // Precomposed letters (and Hangul syllables) are among them.
  EXPECT_GT(own_decomposing, 10000);
  EXPECT_GT(own, 60000);
}

}  // namespace
}  // namespace kesto::testing
