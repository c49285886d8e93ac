// SPDX-License-Identifier: MIT
// One sheet as the content of a PDF page, made apart from the document so
// that pages are made on any thread and written in order: what the page
// draws, compressed, and what it names (faces, characters and images),
// which the document numbers as it writes the page.
//
// The content draws what the printer prints, in dots from the paper's
// top-left corner: the shaded rectangles, the tab labels, the characters,
// the soft fonts' dots and the underlines. Characters are text in the
// fixed-pitch face, placed run by run: characters of one look in
// neighbouring cells on one baseline are one string, whose face advances
// exactly one cell a character (the faces' width is that of their "0",
// and the character spacing makes up for a size held to the engines'
// limits). A few whole blank cells within a run are written as spaces, so
// that copied text keeps its words apart and its indents.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pcl/page_model.h"
#include "preview/pdf_faces.h"
#include "preview/sheet_look.h"

namespace kesto::preview {

/// A soft font's character: its dots as an image mask, painted black.
struct PageImage {
  int width = 0;
  int height = 0;
  std::string rows;  ///< a row a whole number of bytes, the first dot high, 1 for black
};

struct PdfPage {
  std::string content;
  /// The character codes set in each face, each once; empty for a face
  /// the page does not use. The page names face slot N as /FN.
  std::array<std::vector<uint16_t>, face_slots> codes;
  std::vector<PageImage> images;  ///< named /I1, /I2 and on
  bool compressed = false;
};

/// The page as it is drawn, not yet compressed.
PdfPage pdf_page(const pcl::Sheet& sheet, const PdfFaces& faces, PaperSize paper);
/// Compresses the content and the images; false when the compressor
/// could not be had, and the page cannot be written.
bool compress(PdfPage& page);

}  // namespace kesto::preview
