// SPDX-License-Identifier: MIT
// PNG pictures through cairo, and the fonts; see cairo_files.h.
#include "preview/cairo_files.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <string>

#include "preview/cairo_sheet.h"
#include "preview/png_bands.h"
#include "preview/sheet_look.h"

namespace kesto::preview {

bool cairo_formats_available() { return true; }

std::optional<std::string> fonts_missing() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(fixed_face));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  bool found = match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  if (found) return std::nullopt;
  return std::string("fontconfig finds no font to draw the text with (") + fixed_face +
         ", Debian: fonts-dejavu-core and fonts-liberation): a PDF or PNG without one would show no text";
}

Drawn png_picture(const pcl::Sheet& sheet, int dpi) {
  PaperSize paper = paper_points(sheet);
  double scale = dpi / dots_per_inch;
  int width = static_cast<int>(std::lround(paper.width / points_per_inch * dpi));
  int height = static_cast<int>(std::lround(paper.height / points_per_inch * dpi + caption_height_dots * scale));
  Drawn drawn;
  bool written = draw_png_in_bands(
      width, height,
      [&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        draw_screen_picture(cr, sheet);
      },
      drawn.bytes);
  if (!written) return {"", "cannot draw the PNG picture"};
  return drawn;
}

std::size_t png_drawing_bytes(const pcl::Sheet& sheet, int dpi) {
  return png_band_bytes(static_cast<int>(std::lround(paper_points(sheet).width / points_per_inch * dpi)));
}

void release_drawing_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace kesto::preview
