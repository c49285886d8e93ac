// SPDX-License-Identifier: MIT
// The PDF's faces; see pdf_faces.h.
#include "preview/pdf_faces.h"

#include <fontconfig/fontconfig.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cmath>
#include <string_view>

#include "preview/sheet_look.h"

namespace kesto::preview {
namespace {

// Asks fontconfig for a TrueType file that fits a family, weight and slant, opens it with FreeType
// and copies out its metrics, one face per FaceSlot. PdfFaces::load does this slot by slot and
// gives up at the first one it cannot fill. Afterwards widths and glyph numbers come from the
// copied FaceMetrics, while table() goes back to the open FT_Face kept in Library. The requests
// must stand in the order of FaceSlot, since a request's index is also that of its face and
// metrics.
struct FaceRequest {
  const char* family;
  bool bold;
  bool italic;
};

// As cairo asks fontconfig for the faces of the pictures.
constexpr std::array<FaceRequest, face_slots> requests = {{
    {fixed_face, false, false},
    {fixed_face, true, false},
    {fixed_face, false, true},
    {fixed_face, true, true},
    {label_face, false, false},
    {label_face, true, false},
}};

std::string described(const FaceRequest& request) {
  std::string name = request.family;
  if (request.bold) name += " Bold";
  if (request.italic) name += " Oblique";
  return name;
}

struct FoundFile {
  std::string path;
  int index = 0;
};

// The nearest face with TrueType outlines, which a PDF embeds as they are.
std::optional<FoundFile> truetype_file(const FaceRequest& request) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family));
  FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
  FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  // Both substitutions must come before the sort: they apply the configuration's rules and fill in
  // the defaults that matching relies on.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The whole list by closeness is needed, not just the best match, because the nearest font may
  // hold its outlines in another format.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  std::optional<FoundFile> found;
  for (int i = 0; sorted != nullptr && i < sorted->nfont && !found; ++i) {
    FcChar8* format = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    FcPattern* candidate = sorted->fonts[i];
    if (FcPatternGetString(candidate, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(format)) != "TrueType" ||
        FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) {
      continue;
    }
    FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
    // The path is copied, as file points into a pattern that goes away with the sorted set below.
    found = FoundFile{reinterpret_cast<const char*>(file), index};
  }
  if (sorted != nullptr) FcFontSetDestroy(sorted);
  FcPatternDestroy(pattern);
  return found;
}

// Without a buffer and with a length of 0, FreeType only reports the table's size; an empty table
// counts as missing.
bool has_table(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

// A PostScript name holds no blank or delimiter.
std::string postscript_name(FT_Face face) {
  const char* given = FT_Get_Postscript_Name(face);
  std::string source = given != nullptr ? given : face->family_name != nullptr ? face->family_name : "Font";
  std::string name;
  for (char c : source) {
    if (c > 0x20 && c < 0x7f && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos) name += c;
  }
  return name.empty() ? "Font" : name;
}

// Makes glyph_of full size, so any 16-bit code is a valid index and codes the font lacks stay 0.
// FreeType ends the walk over the characters by setting glyph to 0.
void read_glyphs(FT_Face face, FaceMetrics& metrics) {
  metrics.glyph_of.assign(0x10000, 0);
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
      if (c < 0x10000 && glyph < 0x10000) metrics.glyph_of[c] = static_cast<uint16_t>(glyph);
    }
  }
  std::vector<FT_Fixed> advances(static_cast<std::size_t>(face->num_glyphs));
  if (!advances.empty()) {
    // Unscaled advances are in font units, so no size has to be set on the face first.
    FT_Get_Advances(face, 0, static_cast<FT_UInt>(advances.size()), FT_LOAD_NO_SCALE, advances.data());
  }
  metrics.advances.assign(advances.begin(), advances.end());
}

FaceMetrics metrics_of(FT_Face face) {
  FaceMetrics metrics;
  metrics.postscript_name = postscript_name(face);
  metrics.units_per_em = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  read_glyphs(face, metrics);
  // The lookup goes through glyph_of, advances and units_per_em, so all three must be filled by
  // now.
  double digit = metrics.advance('0');
  metrics.digit_advance = digit > 0 ? digit : fixed_face_advance;
  metrics.bbox = {static_cast<double>(face->bbox.xMin), static_cast<double>(face->bbox.yMin),
                  static_cast<double>(face->bbox.xMax), static_cast<double>(face->bbox.yMax)};
  metrics.ascent = face->ascender;
  metrics.descent = face->descender;
  metrics.cap_height = face->ascender;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // sCapHeight came with version 2 of the OS/2 table; without a usable one the ascender set above
  // stays.
  if (os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0) metrics.cap_height = os2->sCapHeight;
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  // The angle is 16.16 fixed point: -720896 / 65536 is -11 degrees.
  if (post != nullptr) metrics.italic_angle = static_cast<double>(post->italicAngle) / 65536;
  metrics.fixed_pitch = FT_IS_FIXED_WIDTH(face);
  return metrics;
}

}  // namespace

FaceSlot text_slot(bool bold, bool italic) {
  if (bold) return italic ? FaceSlot::text_bold_oblique : FaceSlot::text_bold;
  return italic ? FaceSlot::text_oblique : FaceSlot::text;
}

// 0x20AC is kept, while 0x1F600 and 0xD800 both become 0xFFFD.
uint16_t character_code(char32_t character) {
  bool plain = character < 0x10000 && (character < 0xd800 || character >= 0xe000);
  return plain ? static_cast<uint16_t>(character) : uint16_t{0xfffd};
}

// A code the face lacks gets the advance of glyph 0; a glyph past the end of advances gets 0.
double FaceMetrics::advance(uint16_t code) const {
  uint16_t glyph = glyph_of[code];
  return glyph < advances.size() ? advances[glyph] / units_per_em : 0;
}

// Owns the FreeType handles. Faces are released before the library they were opened from, and null
// ones are skipped, so a load that stops halfway can be torn down too.
struct PdfFaces::Library {
  FT_Library freetype = nullptr;
  std::array<FT_Face, face_slots> faces{};
  ~Library() {
    for (FT_Face face : faces) {
      if (face != nullptr) FT_Done_Face(face);
    }
    if (freetype != nullptr) FT_Done_FreeType(freetype);
  }
};

PdfFaces::PdfFaces() : library_(std::make_unique<Library>()) {}

PdfFaces::~PdfFaces() = default;

std::unique_ptr<PdfFaces> PdfFaces::load(std::string& failure) {
  std::unique_ptr<PdfFaces> faces(new PdfFaces());
  if (FT_Init_FreeType(&faces->library_->freetype) != 0) {
    failure = "FreeType cannot be started";
    return nullptr;
  }
  for (std::size_t slot = 0; slot < face_slots; ++slot) {
    std::optional<FoundFile> file = truetype_file(requests[slot]);
    FT_Face& face = faces->library_->faces[slot];
    // The conditions stop at the first that holds, so has_table is only asked about a face that
    // was opened.
    if (!file || FT_New_Face(faces->library_->freetype, file->path.c_str(), file->index, &face) != 0 ||
        !has_table(face, TTAG_glyf) || !has_table(face, TTAG_loca) || !has_table(face, TTAG_head)) {
      failure = "fontconfig finds no TrueType font for " + described(requests[slot]) +
                " (Debian: fonts-dejavu-core and fonts-liberation), which a PDF embeds";
      return nullptr;
    }
    faces->metrics_[slot] = metrics_of(face);
  }
  return faces;
}

// Relies on the text slots coming before label in FaceSlot. The rounding happens here so that
// fonts and pages reckon with the same value: an advance of 1233 in 2048 units gives 602.05078125,
// then 602.0508.
double declared_width(const PdfFaces& faces, FaceSlot slot, uint16_t code) {
  const FaceMetrics& face = faces.metrics(slot);
  double width = 1000 * (slot < FaceSlot::label ? face.digit_advance : face.advance(code));
  return std::round(width * 10000) / 10000;
}

// Asks for the length first, then for the bytes. An empty table gives an empty string, a failed
// read nothing. FreeType does not let two threads use one FT_Face at once, so calls must not
// overlap.
std::optional<std::string> PdfFaces::table(FaceSlot slot, uint32_t tag) const {
  FT_Face face = library_->faces[static_cast<std::size_t>(slot)];
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0) return std::nullopt;
  std::string bytes(length, '\0');
  if (length > 0 && FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) != 0) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace kesto::preview
