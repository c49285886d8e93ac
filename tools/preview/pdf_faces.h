// SPDX-License-Identifier: MIT
// The faces a PDF's text is set in, found by fontconfig and read with
// FreeType: the fixed-pitch face in its four looks for the printer's
// text, and the sans face, plain and bold, for the tab labels. What the
// pages need of a face (its glyphs and their advances) is read once and
// never changes, so pages are made on any thread; the font programs are
// read again when the document ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kesto::preview {

enum class FaceSlot : uint8_t { text, text_bold, text_oblique, text_bold_oblique, label, label_bold };
inline constexpr std::size_t face_slots = 6;

FaceSlot text_slot(bool bold, bool italic);
inline FaceSlot label_slot(bool bold) { return bold ? FaceSlot::label_bold : FaceSlot::label; }

/// Character codes are the characters themselves, U+0000 to U+FFFF;
/// another character (or a lone surrogate) is shown as U+FFFD.
uint16_t character_code(char32_t character);

/// What a page and a font dictionary need of one face.
struct FaceMetrics {
  std::string postscript_name;  ///< "DejaVuSansMono-Bold"
  double units_per_em = 2048;
  /// The advance of "0" in ems: the text face is scaled so that it is one cell.
  double digit_advance = 0.6;
  std::vector<uint16_t> glyph_of;  ///< by character code; 0 where the face lacks it
  std::vector<uint16_t> advances;  ///< by glyph, in font units
  std::array<double, 4> bbox{};    ///< in font units
  double ascent = 0;
  double descent = 0;
  double cap_height = 0;
  double italic_angle = 0;
  bool fixed_pitch = false;

  uint16_t glyph(uint16_t code) const { return glyph_of[code]; }
  /// In ems.
  double advance(uint16_t code) const;
};

class PdfFaces {
 public:
  /// The faces, or nothing and why: fontconfig finds no TrueType face
  /// for one of them.
  static std::unique_ptr<PdfFaces> load(std::string& failure);
  ~PdfFaces();
  PdfFaces(const PdfFaces&) = delete;
  PdfFaces& operator=(const PdfFaces&) = delete;

  const FaceMetrics& metrics(FaceSlot slot) const { return metrics_[static_cast<std::size_t>(slot)]; }
  /// A table of the face's font program as its file holds it ("glyf").
  std::optional<std::string> table(FaceSlot slot, uint32_t tag) const;

 private:
  struct Library;
  PdfFaces();
  std::unique_ptr<Library> library_;
  std::array<FaceMetrics, face_slots> metrics_;
};

/// The width of a face's character in thousandths of an em, as the font
/// declares it and the pages place it: a text face's characters are all
/// as wide as its "0", a label face's as wide as they are.
double declared_width(const PdfFaces& faces, FaceSlot slot, uint16_t code);

}  // namespace kesto::preview
