// SPDX-License-Identifier: MIT
// The character properties of a -u listing: widths, combining classes,
// composition and NFC, by cases, and over every code point against the
// Unicode Character Database's own files where they are installed (Debian's
// unicode-data; the generated tables come from other files of it).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/nfc.h"
#include "base/unicode.h"

#ifndef KESTO_UCD_DIR
#define KESTO_UCD_DIR "/usr/share/unicode"
#endif

namespace kesto::testing {
namespace {

std::u32string nfc(const std::u32string& text) {
  std::u32string out;
  NfcSegment segment;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + 1;
    while (end < text.size() && end - i < segment_limit && continues_segment(text[end])) ++end;
    normalize_segment({text.data() + i, end - i}, segment);
    out.append(segment.characters.data(), segment.count);
    i = end;
  }
  return out;
}

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TEST(Unicode, WidthsOfCharacters) {
  struct {
    const char* what;
    char32_t character;
    CharacterWidth width;
  } cases[] = {
      {"a Latin letter", U'Ł', CharacterWidth::narrow},
      {"Greek is ambiguous in East Asia, narrow here", U'λ', CharacterWidth::narrow},
      {"Cyrillic", U'Ж', CharacterWidth::narrow},
      {"Hebrew", U'א', CharacterWidth::narrow},
      {"box drawing", U'╭', CharacterWidth::narrow},
      {"a CJK ideograph", U'中', CharacterWidth::wide},
      {"an unassigned code point among the ideographs", 0x9FFF, CharacterWidth::wide},
      {"plane 2", 0x20000, CharacterWidth::wide},
      {"hiragana", U'あ', CharacterWidth::wide},
      {"a fullwidth form", U'Ａ', CharacterWidth::wide},
      {"the ideographic space", 0x3000, CharacterWidth::wide},
      {"a halfwidth katakana", U'ｱ', CharacterWidth::narrow},
      {"an emoji", 0x1F600, CharacterWidth::wide},
      {"a combining accent", 0x0301, CharacterWidth::combining},
      {"an enclosing mark", 0x20DD, CharacterWidth::combining},
      {"a Hebrew point", 0x05B4, CharacterWidth::combining},
      {"a combining ideographic tone mark is a mark first", 0x302A, CharacterWidth::combining},
      {"zero width joiner", 0x200D, CharacterWidth::none},
      {"zero width non-joiner", 0x200C, CharacterWidth::none},
      {"a variation selector", 0xFE0F, CharacterWidth::none},
      {"a supplementary variation selector", 0xE0100, CharacterWidth::none},
      {"the combining grapheme joiner is ignorable before it is a mark", 0x034F, CharacterWidth::none},
      {"the last code point", 0x10FFFF, CharacterWidth::narrow},
  };
  for (const auto& c : cases) EXPECT_EQ(character_width(c.character), c.width) << c.what;
}

TEST(Unicode, CompositionOfPairs) {
  struct {
    const char* what;
    char32_t first, second, composite;
  } cases[] = {
      {"e and an acute", U'e', 0x0301, U'é'},
      {"L and a stroke has no canonical composite", U'L', 0x0335, 0},
      {"z and a dot above", U'z', 0x0307, U'ż'},
      {"a Vietnamese letter in two steps", 0x1EB9, 0x0302, 0x1EC7},
      {"an excluded composition", 0x05D9, 0x05B4, 0},
      {"a Hangul LV syllable", 0x1100, 0x1161, 0xAC00},
      {"a Hangul LVT syllable", 0xAC00, 0x11A8, 0xAC01},
      {"an LVT syllable takes no second trailing consonant", 0xAC01, 0x11A8, 0},
      {"no pair", U'x', U'y', 0},
  };
  for (const auto& c : cases) EXPECT_EQ(compose(c.first, c.second), c.composite) << c.what;
}

TEST(Unicode, NfcOfSegments) {
  struct {
    const char* what;
    std::u32string text, expected;
  } cases[] = {
      {"a letter and its accent", U"e\u0301", U"é"},
      {"Polish, decomposed", U"Z\u0307o\u0301l\u0074", U"Żólt"},
      {"Vietnamese with two marks in canonical order", U"e\u0323\u0302", U"ệ"},
      {"and the other order", U"e\u0302\u0323", U"ệ"},
      {"a mark that has no composite stays after its letter", U"q\u0303", U"q\u0303"},
      {"marks reordered by class around a blocked one", U"a\u0316\u0301", U"á\u0316"},
      {"a singleton decomposes", U"\u212B", U"Å"},
      {"a precomposed letter and a further mark", U"\u1E0A\u0323", U"\u1E0C\u0307"},
      {"jamo compose to a syllable", U"\u1100\u1161\u11A8", U"\uAC01"},
      {"a mark with no letter before it", U"\u0301a", U"\u0301a"},
  };
  for (const auto& c : cases) EXPECT_EQ(nfc(c.text), c.expected) << c.what;
}

// What the printer reads: bytes of a block, and a segment the block's end
// may cut.
TEST(Unicode, SegmentsReadFromUtf8) {
  struct {
    const char* what;
    std::string bytes;
    bool more;
    std::size_t taken;
    std::u32string characters;
  } cases[] = {
      {"a letter and an accent, then the next letter", "e\xcc\x81x", true, 3, U"é"},
      {"an ASCII letter alone", "ab", true, 1, U"a"},
      {"the end of the block may bring a mark", "e", true, 0, U""},
      {"unless the file ends there", "e", false, 1, U"e"},
      {"a cut sequence waits", "e\xcc", true, 0, U""},
      {"and at the end stands alone as Windows Latin 1", "e\xcc", false, 1, U"e"},
      {"a byte that is no UTF-8 is one character", "\x80" "a", true, 1, U"€"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NfcSegment segment;
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
    std::size_t taken = read_nfc_segment(p, p + c.bytes.size(), c.more, segment);
    EXPECT_EQ(taken, c.taken);
    if (taken > 0) {
      EXPECT_EQ(std::u32string(segment.characters.data(), segment.count), c.characters);
    }
  }
}

// A run of marks longer than a segment holds goes on in a new segment, and
// nothing is lost.
TEST(Unicode, ALongRunOfMarksIsKeptWhole) {
  std::u32string text = U"a" + std::u32string(100, 0x0301);
  std::u32string out = nfc(text);
  EXPECT_EQ(out.size(), 100u);
  EXPECT_EQ(out[0], U'á');
}

std::string trimmed(const std::string& s) {
  std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The data files, parsed here on their own: "first..last; value" lines.
std::map<std::string, std::vector<std::pair<char32_t, char32_t>>> ranges_by_value(const std::string& file,
                                                                                   std::size_t field = 1) {
  std::map<std::string, std::vector<std::pair<char32_t, char32_t>>> ranges;
  std::ifstream in(std::string(KESTO_UCD_DIR) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    bool missing = line.rfind("# @missing: ", 0) == 0;
    if (missing) line = line.substr(12);
    line = line.substr(0, line.find('#'));
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, ';');) fields.push_back(trimmed(f));
    if (fields.size() <= field) continue;
    const std::string& value = fields[field];
    std::size_t dots = fields[0].find("..");
    char32_t first = std::stoul(fields[0], nullptr, 16);
    char32_t last = dots == std::string::npos ? first : std::stoul(fields[0].substr(dots + 2), nullptr, 16);
    ranges[(missing ? "@" : "") + value].push_back({first, last});
  }
  return ranges;
}

std::vector<uint8_t> flags_of(const std::vector<std::pair<char32_t, char32_t>>& ranges) {
  std::vector<uint8_t> flags(0x110000, 0);
  for (auto [first, last] : ranges)
    for (char32_t c = first; c <= last; ++c) flags[c] = 1;
  return flags;
}

TEST(Unicode, EveryCodePointsWidthAgreesWithTheDatabase) {
  auto widths = ranges_by_value("extracted/DerivedEastAsianWidth.txt");
  auto classes = ranges_by_value("extracted/DerivedCombiningClass.txt");
  auto categories = ranges_by_value("extracted/DerivedGeneralCategory.txt");
  auto core = ranges_by_value("DerivedCoreProperties.txt");
  if (widths.empty() || classes.empty() || categories.empty() || core.empty())
    GTEST_SKIP() << "the Unicode Character Database is not installed (Debian package unicode-data)";
  // Listed values first, over the defaults of the @missing lines.
  std::vector<uint8_t> wide(0x110000, 0);
  for (const char* value : {"@Wide", "W", "F"})
    for (auto [first, last] : widths[value])
      for (char32_t c = first; c <= last; ++c) wide[c] = 1;
  for (const auto& [value, list] : widths)
    if (value != "W" && value != "F" && value[0] != '@')
      for (auto [first, last] : list)
        for (char32_t c = first; c <= last; ++c) wide[c] = 0;
  std::vector<uint8_t> mark(0x110000, 0);
  for (const auto& [value, list] : classes)
    if (value != "0" && value[0] != '@')
      for (auto [first, last] : list)
        for (char32_t c = first; c <= last; ++c) mark[c] = 1;
  for (const char* category : {"Mn", "Me"})
    for (auto [first, last] : categories[category])
      for (char32_t c = first; c <= last; ++c) mark[c] = 1;
  std::vector<uint8_t> ignorable = flags_of(core["Default_Ignorable_Code_Point"]);
  long wrong = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    CharacterWidth expected = ignorable[c] ? CharacterWidth::none
                              : mark[c]    ? CharacterWidth::combining
                              : wide[c]    ? CharacterWidth::wide
                                           : CharacterWidth::narrow;
    if (character_width(c) != expected && wrong++ < 10) ADD_FAILURE() << "U+" << std::hex << uint32_t(c);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Unicode, EveryCodePointsCombiningClassAgreesWithTheDatabase) {
  auto classes = ranges_by_value("extracted/DerivedCombiningClass.txt");
  if (classes.empty()) GTEST_SKIP() << "the Unicode Character Database is not installed (Debian package unicode-data)";
  std::vector<uint8_t> expected(0x110000, 0);
  for (const auto& [value, list] : classes)
    if (value[0] != '@')
      for (auto [first, last] : list)
        for (char32_t c = first; c <= last; ++c) expected[c] = static_cast<uint8_t>(std::stoi(value));
  long wrong = 0;
  for (char32_t c = 0; c < 0x110000; ++c)
    if (combining_class(c) != expected[c] && wrong++ < 10) ADD_FAILURE() << "U+" << std::hex << uint32_t(c);
  EXPECT_EQ(wrong, 0);
}

std::u32string code_points(const std::string& field) {
  std::u32string text;
  std::stringstream s(field);
  for (std::string hex; s >> hex;) text += static_cast<char32_t>(std::stoul(hex, nullptr, 16));
  return text;
}

// NormalizationTest.txt: c2 == NFC(c1) == NFC(c2) == NFC(c3), and every
// character its lines do not name is its own NFC. The build unpacks the file
// from unicode-data's NormalizationTest.txt.bz2.
TEST(Unicode, NfcAgreesWithTheNormalizationTests) {
#ifndef KESTO_NORMALIZATION_TEST
  GTEST_SKIP() << "NormalizationTest.txt was not found at configure time (Debian packages unicode-data, bzip2)";
#else
  std::ifstream in(KESTO_NORMALIZATION_TEST);
  if (!in) GTEST_SKIP() << "cannot read " << KESTO_NORMALIZATION_TEST;
  std::vector<uint8_t> named(0x110000, 0);
  std::string line;
  long lines = 0, wrong = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    std::vector<std::u32string> columns;
    std::stringstream s(line);
    for (std::string f; columns.size() < 5 && std::getline(s, f, ';');) columns.push_back(code_points(f));
    if (columns.size() < 5) continue;
    ++lines;
    if (columns[0].size() == 1) named[columns[0][0]] = 1;
    for (int i : {0, 1, 2})
      if (nfc(columns[i]) != columns[1] && wrong++ < 10) ADD_FAILURE() << "NFC of " << utf8(columns[i]) << ": " << line;
  }
  EXPECT_GT(lines, 10000);
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (named[c] || (c >= 0xD800 && c < 0xE000)) continue;
    if (nfc(std::u32string(1, c)) != std::u32string(1, c) && wrong++ < 10)
      ADD_FAILURE() << "U+" << std::hex << uint32_t(c) << " is not its own NFC";
  }
  EXPECT_EQ(wrong, 0);
#endif
}

}  // namespace
}  // namespace kesto::testing
