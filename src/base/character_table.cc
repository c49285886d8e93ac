// SPDX-License-Identifier: MIT
// See character_table.h.
#include "base/character_table.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "base/unicode_tables.h"

namespace kesto {
namespace {

namespace tables = unicode_tables;

// The properties of the whole plane, painted from the tables' ranges in
// the order of unicode.cc's searches, the first question last: a search
// of each table for each code point would take milliseconds of every -u
// job.
class Plane {
 public:
  Plane() : bits_(table_planes_end, static_cast<uint8_t>(CharacterWidth::narrow)) {
    paint_width(tables::wide, CharacterWidth::wide);
    paint_width(tables::combining, CharacterWidth::combining);
    paint_width(tables::ignorable, CharacterWidth::none);
    // Nothing below the combining grave accent continues a segment.
    for (const tables::ClassRange& r : tables::classes) paint(r.first, r.last, CharacterProperties::continues, 0x300);
    for (const tables::CodeRange& r : tables::maybe_nfc) paint(r.first, r.last, CharacterProperties::continues, 0x300);
    for (const tables::CodeRange& r : tables::spaces) paint(r.first, r.last, CharacterProperties::space, 0);
    paint_decompositions();
  }
  CharacterProperties at(char32_t c) const { return {bits_[c]}; }

 private:
  void paint(char32_t first, char32_t last, uint8_t bit, char32_t from) {
    for (char32_t c = std::max(first, from); c <= last && c < table_planes_end; ++c) bits_[c] |= bit;
  }
  void paint_width(std::span<const tables::CodeRange> ranges, CharacterWidth width) {
    for (const tables::CodeRange& r : ranges)
      for (char32_t c = r.first; c <= r.last && c < table_planes_end; ++c)
        bits_[c] = static_cast<uint8_t>((bits_[c] & ~CharacterProperties::width_mask) | static_cast<uint8_t>(width));
  }
  // A character is its own NFC unless it decomposes into something that
  // does not compose back to it: a singleton, or an excluded composite.
  // The first decomposable character is U+00C0; Hangul syllables decompose
  // and compose by their arithmetic.
  void paint_decompositions() {
    for (uint8_t& b : bits_) b |= CharacterProperties::own_nfc;
    std::vector<char32_t> composites;
    for (const tables::Composition& c : tables::compositions) composites.push_back(c.composite);
    std::sort(composites.begin(), composites.end());
    for (const tables::Decomposition& d : tables::decompositions) {
      if (d.character < 0xC0 || d.character >= table_planes_end) continue;
      bits_[d.character] |= CharacterProperties::decomposes;
      if (d.second == 0 || !std::binary_search(composites.begin(), composites.end(), d.character))
        bits_[d.character] &= static_cast<uint8_t>(~CharacterProperties::own_nfc);
    }
    for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) bits_[c] |= CharacterProperties::decomposes;
  }

  std::vector<uint8_t> bits_;
};

struct BuiltTable {
  uint8_t block_of[256];
  std::vector<CharacterProperties> blocks;
  character_table_detail::Table view;

  BuiltTable() {
    const Plane plane;
    CharacterProperties block[256];
    for (char32_t high = 0; high < 256; ++high) {
      for (char32_t low = 0; low < 256; ++low) block[low] = plane.at(high << 8 | low);
      block_of[high] = share(block);
    }
    view = {block_of, blocks.data()};
  }

  // The number of a block that holds the same, added when none does.
  uint8_t share(const CharacterProperties (&block)[256]) {
    std::size_t count = blocks.size() / 256;
    for (std::size_t i = 0; i < count; ++i)
      if (std::memcmp(blocks.data() + i * 256, block, sizeof block) == 0) return static_cast<uint8_t>(i);
    blocks.insert(blocks.end(), block, block + 256);
    return static_cast<uint8_t>(count);
  }
};

}  // namespace

namespace character_table_detail {

namespace {
const BuiltTable built;
}  // namespace

const Table table = built.view;

}  // namespace character_table_detail
}  // namespace kesto
