// SPDX-License-Identifier: MIT
// The file formats drawn through cairo: a PDF document of the whole job
// and PNG pictures of single sheets. Without cairo the build puts in
// cairo_absent.cc, where both say they are not there.
#pragma once

#include <ctime>
#include <string>

#include "pcl/page_model.h"

namespace kesto::preview {

/// False when kesto-preview was built without cairo.
bool cairo_formats_available();

/// The bytes of a file, or why they could not be made.
struct Drawn {
  std::string bytes;
  std::string error;  ///< empty on success
};

struct PdfInfo {
  std::string title;
  std::time_t created;  ///< the document's creation date
};

/// One page per sheet, the sheet's paper the page's size; blank pages where
/// a leaf lacks a side, so that the document printed on both sides gives
/// the job's leaves (see printed_pages.h).
Drawn pdf_document(const pcl::PageModel& model, const PdfInfo& info);

/// The sheet as the screen shows it (see draw_screen_picture) at the
/// resolution given in pixels per inch.
Drawn png_picture(const pcl::Sheet& sheet, int dpi);

/// Hands back the fonts and caches that cairo and fontconfig keep for the
/// whole run, so that a leak checker sees a clean end. Called once, last.
void release_drawing_caches();

}  // namespace kesto::preview
