// SPDX-License-Identifier: MIT
// Decoding text as UTF-8, with what is not UTF-8 taken as Windows Latin 1.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// --- Every short sequence of boundary bytes against a plain decoder ---------

// The Unicode standard's table 3-7, the well-formed UTF-8 byte sequences:
// a range of first bytes, then the range each following byte must lie in.
struct WellFormedRow {
  unsigned char first_low, first_high;
  std::size_t length;
  std::array<std::array<unsigned char, 2>, 3> following;
};
constexpr WellFormedRow table_3_7[] = {
    {0x00, 0x7F, 1, {}},                                        // U+0000..U+007F
    {0xC2, 0xDF, 2, {{{0x80, 0xBF}}}},                          // U+0080..U+07FF
    {0xE0, 0xE0, 3, {{{0xA0, 0xBF}, {0x80, 0xBF}}}},            // U+0800..U+0FFF
    {0xE1, 0xEC, 3, {{{0x80, 0xBF}, {0x80, 0xBF}}}},            // U+1000..U+CFFF
    {0xED, 0xED, 3, {{{0x80, 0x9F}, {0x80, 0xBF}}}},            // U+D000..U+D7FF
    {0xEE, 0xEF, 3, {{{0x80, 0xBF}, {0x80, 0xBF}}}},            // U+E000..U+FFFF
    {0xF0, 0xF0, 4, {{{0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}}},  // U+10000..U+3FFFF
    {0xF1, 0xF3, 4, {{{0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}}}},  // U+40000..U+FFFFF
    {0xF4, 0xF4, 4, {{{0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}}}},  // U+100000..U+10FFFF
};

// Windows-1252's characters of the bytes 0x80 to 0x9F, U+FFFD for its five
// holes; every other byte is the character of its own number.
constexpr char32_t windows_1252_80_to_9f[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

Decoded lone_byte(unsigned char b) {
  return {b >= 0x80 && b <= 0x9F ? windows_1252_80_to_9f[b - 0x80] : char32_t{b}, 1};
}

// What the decoder must give, the plain way: the row of the first byte; a
// whole sequence of it is its character; bytes that the end cuts while
// they still fit wait for more, or the first byte stands alone, as it does
// when a byte does not fit or no row starts with it.
Decoded plain_decode(const std::vector<unsigned char>& bytes, bool more) {
  for (const WellFormedRow& row : table_3_7) {
    if (bytes[0] < row.first_low || bytes[0] > row.first_high) continue;
    for (std::size_t i = 1; i < row.length; ++i) {
      if (i == bytes.size()) return more ? Decoded{0, 0} : lone_byte(bytes[0]);
      const auto& range = row.following[i - 1];
      if (bytes[i] < range[0] || bytes[i] > range[1]) return lone_byte(bytes[0]);
    }
    // The payload bits: 7, 5, 4 or 3 of the first byte, 6 of each other.
    constexpr unsigned char first_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = bytes[0] & first_bits[row.length];
    for (std::size_t i = 1; i < row.length; ++i) c = c << 6 | (bytes[i] & 0x3F);
    return {c, row.length};
  }
  return lone_byte(bytes[0]);
}

// The bytes at the edges of the table's ranges, and their neighbours.
constexpr unsigned char boundary_bytes[] = {0x00, 0x01, 0x7E, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xBE,
                                            0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xDE, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
                                            0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF6, 0xFE, 0xFF};

std::string hex(const std::vector<unsigned char>& bytes) {
  std::string text;
  for (unsigned char b : bytes) {
    char two[4];
    std::snprintf(two, sizeof two, "%02X ", b);
    text += two;
  }
  return text;
}

TEST(Utf8, EverySequenceOfUpToFourBoundaryBytesDecodesAsTheStandardsTableSays) {
  constexpr std::size_t alphabet = std::size(boundary_bytes);
  int failures = 0;
  for (std::size_t length = 1; length <= 4; ++length) {
    std::vector<std::size_t> digits(length, 0);
    std::vector<unsigned char> bytes(length);
    for (;;) {
      for (std::size_t i = 0; i < length; ++i) bytes[i] = boundary_bytes[digits[i]];
      for (bool more : {false, true}) {
        Decoded expected = plain_decode(bytes, more);
        Decoded d = decode_utf8(bytes.data(), bytes.data() + length, more);
        if (d.character == expected.character && d.length == expected.length) continue;
        ADD_FAILURE() << hex(bytes) << (more ? "(more to come)" : "(the end)") << ": U+" << std::hex
                      << static_cast<uint32_t>(d.character) << " in " << d.length << ", not U+"
                      << static_cast<uint32_t>(expected.character) << " in " << expected.length;
        if (++failures == 10) return;
      }
      std::size_t i = length;
      while (i > 0 && ++digits[i - 1] == alphabet) digits[--i] = 0;
      if (i == 0) break;
    }
  }
}

}  // namespace
}  // namespace kesto::testing
