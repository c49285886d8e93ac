// SPDX-License-Identifier: MIT
// Decoding text as UTF-8, with what is not UTF-8 taken as Windows Latin 1.
#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace kesto::testing {
namespace {

Decoded decode(const std::string& bytes, bool more) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  return decode_utf8(p, p + bytes.size(), more);
}

TEST(Utf8, WellFormedSequencesAreOneCharacterAndEverythingElseOneByte) {
  struct {
    const char* what;
    std::string bytes;
    char32_t character;
    std::size_t length;
  } cases[] = {
      {"two bytes", "\xc3\xa9x", U'é', 2},
      {"three bytes", "\xe2\x82\xac", U'€', 3},
      {"four bytes", "\xf0\x9f\x98\x80", 0x1F600, 4},
      {"the last character", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"a lead byte before an ASCII byte is Latin 1", "\xc3" "A", U'Ã', 1},
      {"an overlong two-byte form", "\xc0\xaf", U'À', 1},
      {"an overlong three-byte form", "\xe0\x80\xaf", U'à', 1},
      {"a surrogate", "\xed\xa0\x80", U'í', 1},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", U'ô', 1},
      {"a byte that starts nothing", "\xf5\x80\x80\x80", U'õ', 1},
      {"a lone continuation byte is Windows Latin 1", "\x80", U'€', 1},
      {"an undefined Windows Latin 1 byte", "\x81", 0xFFFD, 1},
      {"a sequence broken in its third byte", "\xe2\x82" "A", U'â', 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool more : {false, true}) {
      Decoded d = decode(c.bytes, more);
      EXPECT_EQ(d.character, c.character);
      EXPECT_EQ(d.length, c.length);
    }
  }
}

TEST(Utf8, ASequenceCutByTheEndWaitsForMoreOrStandsAlone) {
  for (std::string cut : {"\xc3", "\xe2\x82", "\xf0\x9f\x98"}) {
    EXPECT_EQ(decode(cut, true).length, 0u);
    Decoded alone = decode(cut, false);
    EXPECT_EQ(alone.length, 1u);
    EXPECT_EQ(alone.character, windows_latin_1_character(static_cast<unsigned char>(cut[0])));
  }
  // What can never become well-formed need not wait.
  EXPECT_EQ(decode("\xe0\x80", true).length, 1u);
}

// Names are counted and cut between characters: a sequence is one, and a
// byte that starts none, or a sequence the name's end cuts, one a byte.
TEST(Utf8, CharactersOfAWholeText) {
  std::string name = "a\xC3\xA9\xE2\x94\x80\x81\xE2\x82";  // a, é, ─ and three single bytes
  EXPECT_EQ(character_count(name, Encoding::utf8), 6u);
  EXPECT_EQ(character_count(name, Encoding::bytes), name.size());
  std::size_t starts[] = {0, 1, 3, 6, 7, 8, 9, 9};
  for (std::size_t n = 0; n < std::size(starts); ++n) EXPECT_EQ(character_offset(name, Encoding::utf8, n), starts[n]) << n;
  EXPECT_EQ(character_offset(name, Encoding::bytes, 4), 4u);
}

TEST(Utf8, WindowsLatin1CharactersOfEveryByte) {
  EXPECT_EQ(windows_latin_1_character('A'), U'A');
  EXPECT_EQ(windows_latin_1_character(0x93), U'“');
  EXPECT_EQ(windows_latin_1_character(0x9F), U'Ÿ');
  EXPECT_EQ(windows_latin_1_character(0xA0), 0xA0u);
  EXPECT_EQ(windows_latin_1_character(0xFF), U'ÿ');
  for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(windows_latin_1_character(undefined), 0xFFFDu);
}

}  // namespace
}  // namespace kesto::testing
