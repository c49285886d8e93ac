// SPDX-License-Identifier: MIT
// TrueType subsets; see truetype_subset.h. The file is made of the
// tables a PDF reader uses (Apple's and Microsoft's TrueType reference
// names them): the outlines, their index, the metrics and the hinting
// programs, and a character map of one empty segment, as the pages name
// glyphs by their index.
#include "preview/truetype_subset.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace kesto::preview {
namespace {

constexpr uint32_t tag(std::string_view name) {
  uint32_t value = 0;
  for (char c : name) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

uint32_t read16(const std::string& bytes, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}

uint32_t read32(const std::string& bytes, std::size_t at) { return read16(bytes, at) << 16 | read16(bytes, at + 2); }

void put16(std::string& bytes, uint32_t value) {
  bytes += static_cast<char>(value >> 8 & 0xff);
  bytes += static_cast<char>(value & 0xff);
}

void put32(std::string& bytes, uint32_t value) {
  put16(bytes, value >> 16);
  put16(bytes, value & 0xffff);
}

void write32(std::string& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i) & 0xff);
}

uint32_t checksum(const std::string& bytes) {
  uint32_t sum = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) word = word << 8 | (at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0);
    sum += word;
  }
  return sum;
}

// Where each glyph's outline starts in glyf, and where the last ends.
std::optional<std::vector<uint32_t>> glyph_offsets(const std::string& head, const std::string& loca,
                                                   std::size_t glyph_count, std::size_t glyf_size) {
  bool long_offsets = read16(head, 50) == 1;
  if (loca.size() < (glyph_count + 1) * (long_offsets ? 4 : 2)) return std::nullopt;
  std::vector<uint32_t> offsets(glyph_count + 1);
  for (std::size_t i = 0; i <= glyph_count; ++i) {
    offsets[i] = long_offsets ? read32(loca, 4 * i) : 2 * read16(loca, 2 * i);
    if (offsets[i] > glyf_size || (i > 0 && offsets[i] < offsets[i - 1])) return std::nullopt;
  }
  return offsets;
}

// The glyphs a composite glyph is made of, as its component records list them.
std::vector<uint16_t> components(const std::string& outline) {
  constexpr uint32_t words = 0x0001, scale = 0x0008, more = 0x0020, xy_scale = 0x0040, two_by_two = 0x0080;
  std::vector<uint16_t> parts;
  if (outline.size() < 10 || read16(outline, 0) < 0x8000) return parts;
  std::size_t at = 10;
  uint32_t flags = more;
  while ((flags & more) != 0 && at + 4 <= outline.size()) {
    flags = read16(outline, at);
    parts.push_back(static_cast<uint16_t>(read16(outline, at + 2)));
    at += 4 + ((flags & words) != 0 ? 4 : 2);
    at += (flags & scale) != 0 ? 2 : (flags & xy_scale) != 0 ? 4 : (flags & two_by_two) != 0 ? 8 : 0;
  }
  return parts;
}

// The glyphs asked for, glyph 0 and every component, as a set of flags.
std::vector<bool> kept_glyphs(const std::vector<uint16_t>& glyphs, const std::string& glyf,
                              const std::vector<uint32_t>& offsets) {
  std::size_t count = offsets.size() - 1;
  std::vector<bool> kept(count, false);
  std::vector<uint16_t> pending(glyphs);
  pending.push_back(0);
  while (!pending.empty()) {
    uint16_t glyph = pending.back();
    pending.pop_back();
    if (glyph >= count || kept[glyph]) continue;
    kept[glyph] = true;
    for (uint16_t part : components(glyf.substr(offsets[glyph], offsets[glyph + 1] - offsets[glyph]))) {
      pending.push_back(part);
    }
  }
  return kept;
}

// One empty segment, which maps no character: the PDF names glyphs by index.
std::string empty_character_map() {
  std::string cmap;
  for (uint32_t value : {0u, 1u, 3u, 1u}) put16(cmap, value);  // version, one subtable: Windows, Unicode BMP
  put32(cmap, 12);
  for (uint32_t value : {4u, 24u, 0u, 2u, 2u, 0u, 0u, 0xffffu, 0u, 0xffffu, 1u, 0u}) put16(cmap, value);
  return cmap;
}

// The file: its table directory, then the tables, each on a four-byte
// boundary, and the whole file's checksum in head.
std::string font_file(const std::map<uint32_t, std::string>& tables) {
  uint32_t count = static_cast<uint32_t>(tables.size());
  uint32_t power = 1, log2 = 0;
  while (power * 2 <= count) power *= 2, ++log2;
  std::string file;
  put32(file, 0x00010000);
  for (uint32_t value : {count, power * 16, log2, count * 16 - power * 16}) put16(file, value);
  std::size_t offset = 12 + 16 * tables.size();
  std::size_t head_at = 0;
  for (const auto& [name, bytes] : tables) {
    if (name == tag("head")) head_at = offset;
    put32(file, name);
    put32(file, checksum(bytes));
    put32(file, static_cast<uint32_t>(offset));
    put32(file, static_cast<uint32_t>(bytes.size()));
    offset += (bytes.size() + 3) / 4 * 4;
  }
  for (const auto& [name, bytes] : tables) {
    file += bytes;
    file.append((4 - bytes.size() % 4) % 4, '\0');
  }
  write32(file, head_at + 8, 0xb1b0afba - checksum(file));
  return file;
}

}  // namespace

std::optional<std::string> truetype_subset(const FontTables& tables, const std::vector<uint16_t>& glyphs) {
  std::map<uint32_t, std::string> kept;
  for (std::string_view name : {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "cvt ", "fpgm", "prep"}) {
    if (std::optional<std::string> bytes = tables(tag(name))) kept[tag(name)] = std::move(*bytes);
  }
  for (std::string_view needed : {"head", "hhea", "hmtx", "maxp", "loca", "glyf"}) {
    if (kept.count(tag(needed)) == 0) return std::nullopt;
  }
  std::string& head = kept[tag("head")];
  std::string& glyf = kept[tag("glyf")];
  if (head.size() < 54 || kept[tag("maxp")].size() < 6) return std::nullopt;
  std::size_t glyph_count = read16(kept[tag("maxp")], 4);
  std::optional<std::vector<uint32_t>> offsets = glyph_offsets(head, kept[tag("loca")], glyph_count, glyf.size());
  if (!offsets) return std::nullopt;
  std::vector<bool> wanted = kept_glyphs(glyphs, glyf, *offsets);
  std::string outlines, index;
  for (std::size_t glyph = 0; glyph < glyph_count; ++glyph) {
    put32(index, static_cast<uint32_t>(outlines.size()));
    if (!wanted[glyph]) continue;
    outlines.append(glyf, (*offsets)[glyph], (*offsets)[glyph + 1] - (*offsets)[glyph]);
    outlines.append((4 - outlines.size() % 4) % 4, '\0');
  }
  put32(index, static_cast<uint32_t>(outlines.size()));
  glyf = std::move(outlines);
  kept[tag("loca")] = std::move(index);
  write32(head, 8, 0);  // the file's checksum, made again
  head[50] = 0;
  head[51] = 1;  // long offsets in loca
  kept[tag("cmap")] = empty_character_map();
  return font_file(kept);
}

}  // namespace kesto::preview
