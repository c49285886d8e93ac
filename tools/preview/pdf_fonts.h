// SPDX-License-Identifier: MIT
// The fonts of a PDF, written once its pages are: each face the pages set
// text in, as a composite font whose character codes are the characters
// (so the text copies and searches through its ToUnicode map), a glyph map
// from codes to the face's glyphs, its widths (every text character one
// cell of the face's "0"), and the face's TrueType program cut down to the
// glyphs shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/pdf_faces.h"
#include "preview/pdf_file.h"

namespace kesto::preview {

/// Writes the font of the face as object number, with the objects it
/// needs; codes are those the pages set in it. False when the face's
/// TrueType program could not be read.
bool write_font(PdfFile& file, uint32_t number, const PdfFaces& faces, FaceSlot slot, std::vector<uint16_t> codes);

}  // namespace kesto::preview
