// SPDX-License-Identifier: MIT
// PDF and PNG files through cairo; see cairo_files.h.
#include "preview/cairo_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <string>

#include "preview/cairo_sheet.h"
#include "preview/png_bands.h"
#include "preview/printed_pages.h"
#include "preview/sheet_look.h"

namespace kesto::preview {
namespace {

cairo_status_t pass_bytes(void* closure, const unsigned char* data, unsigned int length) {
  bool written = (*static_cast<ByteSink*>(closure))(std::string_view(reinterpret_cast<const char*>(data), length));
  return written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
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
cairo_status_t finish_surface(cairo_t* cr, cairo_surface_t* surface) {
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return status;
}

void draw_page(cairo_t* cr, cairo_surface_t* surface, const PrintedPage& page) {
  cairo_pdf_surface_set_size(surface, page.paper.width, page.paper.height);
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

struct PdfDocument::Impl {
  PdfInfo info;
  ByteSink sink;
  PrintedPages pages;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;

  void start(PaperSize first) {
    surface = cairo_pdf_surface_create_for_stream(pass_bytes, &sink, first.width, first.height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "kesto-preview");
    std::string date = iso_date(info.created);
    if (!date.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
    cr = cairo_create(surface);
  }
};

PdfDocument::PdfDocument(PdfInfo info, ByteSink sink) : impl_(std::make_unique<Impl>()) {
  impl_->info = std::move(info);
  impl_->sink = std::move(sink);
}

PdfDocument::~PdfDocument() {
  if (impl_->cr != nullptr) finish();
}

void PdfDocument::add(const pcl::Sheet& sheet) {
  std::vector<PrintedPage> pages = impl_->pages.next(sheet);
  if (impl_->cr == nullptr) impl_->start(pages.front().paper);
  if (cairo_status(impl_->cr) != CAIRO_STATUS_SUCCESS) return;
  for (const PrintedPage& page : pages) draw_page(impl_->cr, impl_->surface, page);
}

std::optional<std::string> PdfDocument::finish() {
  if (impl_->cr == nullptr) return "the job prints no sheet";
  cairo_status_t status = finish_surface(impl_->cr, impl_->surface);
  impl_->cr = nullptr;
  if (status != CAIRO_STATUS_SUCCESS) return failure("PDF", status);
  return std::nullopt;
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

void release_drawing_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace kesto::preview
