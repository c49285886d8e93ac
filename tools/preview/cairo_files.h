// SPDX-License-Identifier: MIT
// The file formats drawn with the libraries of the cairo build: PNG
// pictures of single sheets through cairo, and the faces the PDF embeds
// (see pdf_document.h), found by fontconfig. Without cairo the build puts
// in cairo_absent.cc, where PDF and PNG say they are not there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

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

/// The sheet as the screen shows it (see draw_screen_picture) at the
/// resolution given in pixels per inch.
Drawn png_picture(const pcl::Sheet& sheet, int dpi);
/// The memory png_picture draws in, besides the picture it makes.
std::size_t png_drawing_bytes(const pcl::Sheet& sheet, int dpi);

/// Hands back the fonts and caches that cairo and fontconfig keep for the
/// whole run, so that a leak checker sees a clean end. Called once, last.
void release_drawing_caches();

}  // namespace kesto::preview
