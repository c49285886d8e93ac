// SPDX-License-Identifier: MIT
// PDF and PNG files through cairo; see cairo_files.h.
#include "preview/cairo_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <string>

#include "preview/cairo_sheet.h"
#include "preview/printed_pages.h"
#include "preview/sheet_look.h"

namespace kesto::preview {
namespace {

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The date as cairo takes it; none for a moment past the year 9999.
std::string iso_date(std::time_t moment) {
  std::tm parts{};
  char text[32];
  if (gmtime_r(&moment, &parts) == nullptr || parts.tm_year > 9999 - 1900) return "";
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) return "";
  return text;
}

std::string failure(const char* what, cairo_status_t status) {
  return std::string("cannot draw the ") + what + ": " + cairo_status_to_string(status);
}

// Finishes the surface and says whether all went well on it and the context.
cairo_status_t finish(cairo_t* cr, cairo_surface_t* surface) {
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return status;
}

void draw_page(cairo_t* cr, cairo_surface_t* surface, const PrintedPage& page) {
  PaperSize paper = paper_points(*page.paper);
  cairo_pdf_surface_set_size(surface, paper.width, paper.height);
  std::string label = page.sheet != nullptr ? std::to_string(page.sheet->number) : "blank";
  cairo_pdf_surface_set_page_label(surface, label.c_str());
  if (page.sheet != nullptr) {
    cairo_save(cr);
    cairo_scale(cr, points_per_inch / dots_per_inch, points_per_inch / dots_per_inch);
    draw_printed(cr, *page.sheet);
    cairo_restore(cr);
  }
  cairo_show_page(cr);
}

}  // namespace

bool cairo_formats_available() { return true; }

Drawn pdf_document(const pcl::PageModel& model, const PdfInfo& info) {
  Drawn drawn;
  std::vector<PrintedPage> pages = printed_pages(model);
  if (pages.empty()) return {"", "the job prints no sheet"};
  PaperSize first = paper_points(*pages.front().paper);
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_bytes, &drawn.bytes, first.width, first.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "kesto-preview");
  std::string date = iso_date(info.created);
  if (!date.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
  cairo_t* cr = cairo_create(surface);
  for (const PrintedPage& page : pages) draw_page(cr, surface, page);
  if (cairo_status_t status = finish(cr, surface); status != CAIRO_STATUS_SUCCESS) return {"", failure("PDF", status)};
  return drawn;
}

Drawn png_picture(const pcl::Sheet& sheet, int dpi) {
  PaperSize paper = paper_points(sheet);
  double scale = dpi / dots_per_inch;
  int width = static_cast<int>(std::lround(paper.width / points_per_inch * dpi));
  int height = static_cast<int>(std::lround(paper.height / points_per_inch * dpi + caption_height_dots * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  draw_screen_picture(cr, sheet);
  Drawn drawn;
  cairo_status_t status = cairo_status(cr);
  if (status == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    status = cairo_surface_write_to_png_stream(surface, append_bytes, &drawn.bytes);
  }
  cairo_status_t finished = finish(cr, surface);
  if (status == CAIRO_STATUS_SUCCESS) status = finished;
  if (status != CAIRO_STATUS_SUCCESS) return {"", failure("PNG picture", status)};
  return drawn;
}

void release_drawing_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace kesto::preview
