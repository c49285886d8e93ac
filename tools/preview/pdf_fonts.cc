// SPDX-License-Identifier: MIT
// The PDF's fonts; see pdf_fonts.h.
#include "preview/pdf_fonts.h"

#include <algorithm>
#include <cstdio>

#include "preview/pdf_syntax.h"
#include "preview/truetype_subset.h"

namespace kesto::preview {
namespace {

// Writes one face as a composite font: the Type0 font, its descendant, a descriptor, the subset
// program, a code to glyph map and a ToUnicode map. write_font sorts the codes and removes
// duplicates first, and the helpers for ranges, widths and maps depend on that order. Codes are
// two bytes and serve as CIDs unchanged under Identity-H, so the glyph map alone leads from a
// character to its outline. The objects refer to each other by numbers reserved before any of them
// is written.
std::string hex4(uint16_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "<%04X>", code);
  return text;
}

// Runs of neighbouring codes within one block of 256, as a range of a
// CMap takes them: each its first and last code.
std::vector<std::pair<uint16_t, uint16_t>> code_ranges(const std::vector<uint16_t>& codes) {
  std::vector<std::pair<uint16_t, uint16_t>> ranges;
  for (uint16_t code : codes) {
    // The sum is an int, so 0xFFFF + 1 does not wrap round to 0. A code divisible by 256 starts a
    // new range: 0xFE, 0xFF, 0x100 give FE to FF and 100 to 100.
    bool continues = !ranges.empty() && ranges.back().second + 1 == code && code % 256 != 0;
    if (continues) {
      ranges.back().second = code;
    } else {
      ranges.emplace_back(code, code);
    }
  }
  return ranges;
}

// Each code is the character it stands for.
std::string to_unicode(const std::vector<uint16_t>& codes) {
  std::string cmap =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
  std::vector<std::pair<uint16_t, uint16_t>> ranges = code_ranges(codes);
  // A CMap allows at most 100 entries in one bfrange block, so 250 ranges become blocks of 100,
  // 100 and 50.
  for (std::size_t at = 0; at < ranges.size(); at += 100) {
    std::size_t count = std::min<std::size_t>(100, ranges.size() - at);
    cmap += std::to_string(count) + " beginbfrange\n";
    for (std::size_t i = at; i < at + count; ++i) {
      cmap += hex4(ranges[i].first) + hex4(ranges[i].second) + hex4(ranges[i].first) + "\n";
    }
    cmap += "endbfrange\n";
  }
  return cmap + "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
}

// Two bytes a code, big-endian, from code 0 to the last one shown.
std::string glyph_map(const FaceMetrics& face, const std::vector<uint16_t>& codes) {
  // Needs at least one code, with the largest last: if that is 65, the map has 132 bytes. Codes in
  // the gaps stay at glyph 0.
  std::string map(2 * (static_cast<std::size_t>(codes.back()) + 1), '\0');
  for (uint16_t code : codes) {
    uint16_t glyph = face.glyph(code);
    map[2 * code] = static_cast<char>(glyph >> 8);
    map[2 * code + 1] = static_cast<char>(glyph & 0xff);
  }
  return map;
}

// Each range of codes with its widths; a text face's codes all one width,
// given for each range, as some readers take no fraction for /DW.
std::string widths(const PdfFaces& faces, FaceSlot slot, const std::vector<uint16_t>& codes) {
  std::string array = "/W[";
  for (auto [first, last] : code_ranges(codes)) {
    // One width for a whole range is written as first, last, width, such as 32 126 602.0508; the
    // label faces list a width per code in brackets instead.
    if (slot < FaceSlot::label) {
      array += std::to_string(first) + " " + std::to_string(last) + " " +
               pdf_number(declared_width(faces, slot, first)) + " ";
      continue;
    }
    array += std::to_string(first) + "[";
    // The counter is wider than a code, since a 16-bit one would wrap after 0xFFFF and never pass
    // last.
    for (uint32_t code = first; code <= last; ++code) {
      array += pdf_number(declared_width(faces, slot, static_cast<uint16_t>(code))) + " ";
    }
    // Replaces the blank after the last width; a range holds at least one code, so there is one.
    array.back() = ']';
  }
  return array + "]";
}

// Six capitals naming the subset, the same for the same glyphs.
std::string subset_tag(FaceSlot slot, const std::vector<uint16_t>& codes) {
  // The slot goes into the hash so that two faces showing the same codes start from different
  // values. Overflow in the product just wraps, as the type is unsigned.
  uint64_t hash = 14695981039346656037ull ^ static_cast<uint64_t>(slot);
  for (uint16_t code : codes) hash = (hash ^ code) * 1099511628211ull;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag + "+";
}

std::string descriptor(const FaceMetrics& face, const std::string& name, uint32_t program, bool italic) {
  // Descriptor values are in thousandths of an em: in a face of 2048 units, 1024 becomes 500.
  double scale = 1000 / face.units_per_em;
  int flags = 4 | (face.fixed_pitch ? 1 : 0) | (italic ? 64 : 0);  // symbolic, fixed pitch, italic
  std::string box;
  for (double value : face.bbox) box += pdf_number(value * scale) + " ";
  box.pop_back();
  return "<</Type/FontDescriptor/FontName/" + name + "/Flags " + std::to_string(flags) + "/FontBBox[" + box +
         "]/ItalicAngle " + pdf_number(face.italic_angle) + "/Ascent " + pdf_number(face.ascent * scale) +
         "/Descent " + pdf_number(face.descent * scale) + "/CapHeight " + pdf_number(face.cap_height * scale) +
         "/StemV 80/FontFile2 " + std::to_string(program) + " 0 R>>";
}

// Gives one glyph per code in the same order, so a glyph may appear twice, and 0 stands for codes
// the face lacks.
std::vector<uint16_t> glyphs_shown(const FaceMetrics& face, const std::vector<uint16_t>& codes) {
  std::vector<uint16_t> glyphs;
  for (uint16_t code : codes) glyphs.push_back(face.glyph(code));
  return glyphs;
}

}  // namespace

bool write_font(PdfFile& file, uint32_t number, const PdfFaces& faces, FaceSlot slot, std::vector<uint16_t> codes) {
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  // A font without codes still gets a blank, as glyph_map reads the last code.
  if (codes.empty()) codes.push_back(' ');
  const FaceMetrics& face = faces.metrics(slot);
  // Made before any number is reserved, so a failure leaves the file untouched. The glyph map
  // holds the face's own glyph numbers, so the subset has to keep them.
  std::optional<std::string> program = truetype_subset(
      [&](uint32_t tag) { return faces.table(slot, tag); }, glyphs_shown(face, codes));
  if (!program) return false;
  // The same name must appear in the font, its descendant and the descriptor.
  std::string name = subset_tag(slot, codes) + face.postscript_name;
  uint32_t descendant = file.reserve(), font_descriptor = file.reserve(), font_program = file.reserve(),
           map = file.reserve(), unicode = file.reserve();
  file.object(number, "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[" +
                          std::to_string(descendant) + " 0 R]/ToUnicode " + std::to_string(unicode) + " 0 R>>");
  file.object(descendant, "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
                              "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                              std::to_string(font_descriptor) + " 0 R" + widths(faces, slot, codes) +
                              "/CIDToGIDMap " + std::to_string(map) + " 0 R>>");
  bool italic = slot == FaceSlot::text_oblique || slot == FaceSlot::text_bold_oblique;
  file.object(font_descriptor, descriptor(face, name, font_program, italic));
  // Length1 is the program's size before compression; the stream's own Length counts the
  // compressed bytes.
  file.stream(font_program, deflated(*program), "/Length1 " + std::to_string(program->size()));
  file.stream(map, deflated(glyph_map(face, codes)));
  file.stream(unicode, deflated(to_unicode(codes)));
  return true;
}

}  // namespace kesto::preview
