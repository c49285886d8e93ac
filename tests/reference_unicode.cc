// SPDX-License-Identifier: MIT
// See reference_unicode.h. The files are read once, into plain maps.
#include "reference_unicode.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace kesto::testing {
namespace {

// Answers questions about single characters and normalizes whole texts from the text files under
// ucd. The first lookup makes database() build the one Database, which parses four files into maps
// and sets; later lookups only search them. reference_nfc sends each character through decompose,
// sorts what class_of reports as nonzero, then rebuilds pairs with composite. Hangul syllables are
// computed and need no map entry. A file that cannot be opened yields no lines, so its tables stay
// empty and no error is raised here.
const std::string ucd = "/usr/share/unicode/";

// A blank or comment-only line gives no fields at all, and an empty field after the last semicolon
// is not stored, so callers check the size before indexing where the file has such lines.
std::vector<std::string> fields_of(std::string line) {
  line = line.substr(0, line.find('#'));
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ';');) {
    // A field of spaces alone becomes empty: the first search returns npos and erases everything,
    // then npos + 1 wraps to 0 for the second erase.
    field.erase(0, field.find_first_not_of(' '));
    field.erase(field.find_last_not_of(' ') + 1);
    fields.push_back(field);
  }
  return fields;
}

// Both ends are inclusive: 0041..005A gives {0x41, 0x5A}, and a lone 00AA gives {0xAA, 0xAA}.
// stoul throws on a field without hex digits.
std::pair<char32_t, char32_t> range_of(const std::string& field) {
  std::size_t dots = field.find("..");
  char32_t first = static_cast<char32_t>(std::stoul(field.substr(0, dots), nullptr, 16));
  return {first, dots == std::string::npos ? first : static_cast<char32_t>(std::stoul(field.substr(dots + 2), nullptr, 16))};
}

// Each line of a file whose second field is value: the code points of its first.
std::set<char32_t> points_with(const std::string& file, const std::string& value) {
  std::set<char32_t> points;
  std::ifstream in(ucd + file);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = fields_of(line);
    if (f.size() < 2 || f[1] != value) continue;
    auto [first, last] = range_of(f[0]);
    for (char32_t c = first; c <= last; ++c) points.insert(c);
  }
  return points;
}

// The maps hold exceptions only. A character missing from classes has class 0, and one missing
// from decompositions stands for itself.
struct Database {
  std::map<char32_t, int> classes;
  std::map<char32_t, std::u32string> decompositions;
  std::map<std::pair<char32_t, char32_t>, char32_t> compositions;
  std::set<char32_t> marks, spaces, ignorable, wide;

  Database() {
    // This must come first: the compositions below are the decompositions turned round.
    read_unicode_data();
    std::set<char32_t> excluded = points_with("DerivedNormalizationProps.txt", "Full_Composition_Exclusion");
    // Only two-character mappings that are not excluded are inverted: 00C0 = 0041 0300 makes
    // {0x41, 0x300} lead to 0xC0. The one-character mapping of 212B to 00C5 is skipped, so NFC
    // never brings 212B back.
    for (const auto& [c, d] : decompositions)
      if (d.size() == 2 && !excluded.count(c)) compositions[{d[0], d[1]}] = c;
    ignorable = points_with("DerivedCoreProperties.txt", "Default_Ignorable_Code_Point");
    read_widths();
  }

  void read_unicode_data() {
    std::ifstream in(ucd + "UnicodeData.txt");
    char32_t first = 0;
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f = fields_of(line);
      char32_t c = static_cast<char32_t>(std::stoul(f[0], nullptr, 16));
      if (f[1].find(", First>") != std::string::npos) {
        first = c;
        continue;
      }
      // A large block is given by two lines. AC00 with First> only sets first; D7A3 with Last>
      // then applies its fields to everything from AC00 to D7A3. An ordinary line covers c alone.
      char32_t from = f[1].find(", Last>") != std::string::npos ? first : c;
      for (char32_t p = from; p <= c; ++p) {
        if (std::stoi(f[3]) != 0) classes[p] = std::stoi(f[3]);
        if (f[2] == "Mn" || f[2] == "Me") marks.insert(p);
        if (f[2] == "Zs") spaces.insert(p);
      }
      // A mapping that starts with a tag in angle brackets is a compatibility mapping, which NFC
      // must leave alone.
      if (!f[5].empty() && f[5][0] != '<') {
        std::u32string d;
        std::stringstream parts(f[5]);
        for (std::string part; parts >> part;) d += static_cast<char32_t>(std::stoul(part, nullptr, 16));
        decompositions[c] = d;
      }
    }
  }

  // W and F, and the ranges the file's header gives W where it lists nothing.
  void read_widths() {
    // Holds each code point the file mentions, whatever its width, so that an explicit narrow
    // entry inside a default range is not overruled below.
    std::set<char32_t> listed;
    std::ifstream in(ucd + "EastAsianWidth.txt");
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f = fields_of(line);
      if (f.size() < 2) continue;
      auto [first, last] = range_of(f[0]);
      for (char32_t c = first; c <= last; ++c) {
        listed.insert(c);
        if (f[1] == "W" || f[1] == "F") wide.insert(c);
      }
    }
    const std::pair<char32_t, char32_t> defaults[] = {
        {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
    for (auto [first, last] : defaults)
      for (char32_t c = first; c <= last; ++c)
        if (!listed.count(c)) wide.insert(c);
  }
};

const Database& database() {
  static const Database d;
  return d;
}

int class_of(char32_t c) {
  auto it = database().classes.find(c);
  return it == database().classes.end() ? 0 : it->second;
}

// Hangul syllables decompose and compose by arithmetic (the standard's 3.12).
constexpr char32_t s_base = 0xAC00, l_base = 0x1100, v_base = 0x1161, t_base = 0x11A7;
// There are 19 * 21 * 28 = 11172 syllables. The 28 includes the case of no trailing consonant,
// which is why t_base lies one below the first of them.
constexpr char32_t l_count = 19, v_count = 21, t_count = 28, s_count = l_count * v_count * t_count;

// Appends to out and recurses until no mapping is left: 1EA4 gives 00C2 0301, and 00C2 gives 0041
// 0302, so out receives 0041 0302 0301.
void decompose(char32_t c, std::u32string& out) {
  if (c >= s_base && c < s_base + s_count) {
    // For D55C the index is 10588: 10588 / 588 = 18 gives 1112, the remainder 4 / 28 = 0 gives
    // 1161, and 10588 % 28 = 4 gives 11AB.
    char32_t index = c - s_base;
    out += l_base + index / (v_count * t_count);
    out += v_base + index % (v_count * t_count) / t_count;
    if (index % t_count != 0) out += t_base + index % t_count;
    return;
  }
  auto it = database().decompositions.find(c);
  if (it == database().decompositions.end()) {
    out += c;
    return;
  }
  for (char32_t part : it->second) decompose(part, out);
}

// Returns 0 when the pair does not compose, which callers can test because no pair yields U+0000.
// 1112 and 1161 give AC00 + 18 * 21 * 28 = D558.
char32_t composite(char32_t first, char32_t second) {
  if (first >= l_base && first < l_base + l_count && second >= v_base && second < v_base + v_count)
    return s_base + ((first - l_base) * v_count + (second - v_base)) * t_count;
  // Only a syllable without a trailing consonant can take one: D558 is such a multiple of 28, and
  // with 11AB it becomes D55C. The comparison with t_base is strict because offset 0 means no
  // consonant.
  if (first >= s_base && first < s_base + s_count && (first - s_base) % t_count == 0 && second > t_base &&
      second < t_base + t_count)
    return first + (second - t_base);
  auto it = database().compositions.find({first, second});
  return it == database().compositions.end() ? 0 : it->second;
}

}  // namespace

std::u32string reference_nfc(const std::u32string& text) {
  std::u32string d;
  for (char32_t c : text) decompose(c, d);
  // Canonical order: each run of marks sorted by class, stably.
  for (std::size_t i = 0; i < d.size();) {
    std::size_t j = i;
    while (j < d.size() && class_of(d[j]) != 0) ++j;
    // Stability matters, since marks of equal class must keep their typed order. 0301 (class 230)
    // before 0323 (class 220) is swapped. At a starter the range is empty and i moves on by one.
    std::stable_sort(d.begin() + static_cast<long>(i), d.begin() + static_cast<long>(j),
                     [](char32_t a, char32_t b) { return class_of(a) < class_of(b); });
    i = j == i ? i + 1 : j;
  }
  // Composition: a character joins the last starter when nothing stands
  // between them, or the last character between is a mark of a lower class.
  std::u32string out;
  // Until a starter is seen, leading marks are copied unchanged.
  std::size_t starter = std::u32string::npos;
  int last_class = 0;
  for (char32_t c : d) {
    const int c_class = class_of(c);
    if (starter != std::u32string::npos) {
      // If 0061 is followed by 0305 and 0301, both of class 230, 0305 finds no composite and
      // stays, and then blocks 0301 because 230 < 230 fails.
      const bool adjacent = out.size() == starter + 1;
      if (adjacent || (last_class != 0 && last_class < c_class))
        if (char32_t both = composite(out[starter], c)) {
          // The joined character is not appended and last_class stays as it was, so it blocks
          // nothing: 0041 0302 becomes 00C2, which then takes 0301 to become 1EA4.
          out[starter] = both;
          continue;
        }
    }
    if (c_class == 0) starter = out.size();
    last_class = c_class;
    out += c;
  }
  return out;
}

int reference_class(char32_t c) { return class_of(c); }

bool reference_wide(char32_t c) { return database().wide.count(c) != 0; }

// The order of the tests decides overlaps. 034F is a mark but ignorable, so it takes nothing; 3000
// is a space here although reference_wide also calls it wide. The class test catches spacing marks
// with a nonzero class, which marks leaves out.
ReferenceRoom reference_room(char32_t c) {
  const Database& d = database();
  if (d.ignorable.count(c)) return ReferenceRoom::nothing;
  if (class_of(c) != 0 || d.marks.count(c)) return ReferenceRoom::mark;
  if (d.spaces.count(c)) return ReferenceRoom::space;
  return d.wide.count(c) ? ReferenceRoom::wide : ReferenceRoom::narrow;
}

}  // namespace kesto::testing
