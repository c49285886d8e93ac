// SPDX-License-Identifier: MIT
// The file formats drawn through cairo: a PDF document of the whole job
// and PNG pictures of single sheets. Without cairo the build puts in
// cairo_absent.cc, where both say they are not there.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pcl/page_model.h"

namespace kesto::preview {

/// False when kesto-preview was built without cairo.
bool cairo_formats_available();

/// Why PDF and PNG cannot be drawn with real text: fontconfig finds no
/// font file at all for the fixed-pitch face. Nothing when it does.
std::optional<std::string> fonts_missing();

/// The bytes of a file, or why they could not be made.
struct Drawn {
  std::string bytes;
  std::string error;  ///< empty on success
};

struct PdfInfo {
  std::string title;
  std::time_t created;  ///< the document's creation date
};

/// Takes the bytes of a document as they are made; false when they could
/// not be written, which ends the document.
using ByteSink = std::function<bool(std::string_view)>;

/// A PDF made sheet by sheet: one page per sheet, the sheet's paper the
/// page's size; blank pages where a leaf lacks a side, so that the document
/// printed on both sides gives the job's leaves (see printed_pages.h).
class PdfDocument {
 public:
  PdfDocument(PdfInfo info, ByteSink sink);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;
  void add(const pcl::Sheet& sheet);
  /// The document's end; why it could not be made, if it could not.
  std::optional<std::string> finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The sheet as the screen shows it (see draw_screen_picture) at the
/// resolution given in pixels per inch.
Drawn png_picture(const pcl::Sheet& sheet, int dpi);

/// Hands back the fonts and caches that cairo and fontconfig keep for the
/// whole run, so that a leak checker sees a clean end. Called once, last.
void release_drawing_caches();

}  // namespace kesto::preview
