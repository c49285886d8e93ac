// SPDX-License-Identifier: MIT
// kesto-preview built without cairo: SVG and HTML only.
#include "preview/cairo_files.h"
#include "preview/pdf_document.h"

namespace kesto::preview {
namespace {

const char* const missing = "this kesto-preview was built without cairo: PDF and PNG output are off";

}  // namespace

bool cairo_formats_available() { return false; }

std::optional<std::string> fonts_missing() { return std::nullopt; }

struct PdfFaces::Library {};

PdfFaces::~PdfFaces() = default;

std::unique_ptr<PdfFaces> PdfFaces::load(std::string& failure) {
  failure = missing;
  return nullptr;
}

struct PdfDocument::Impl {};

PdfDocument::PdfDocument(PdfInfo, ByteSink, std::shared_ptr<const PdfFaces>) {}

PdfDocument::~PdfDocument() = default;

void PdfDocument::add(const pcl::Sheet&) {}

bool PdfDocument::failed() const { return true; }

std::optional<std::string> PdfDocument::finish() { return missing; }

Drawn png_picture(const pcl::Sheet&, int) { return {"", missing}; }

std::size_t png_drawing_bytes(const pcl::Sheet&, int) { return 0; }

void release_drawing_caches() {}

}  // namespace kesto::preview
