// SPDX-License-Identifier: MIT
// kesto-preview built without cairo: SVG and HTML only.
#include "preview/cairo_files.h"

namespace kesto::preview {
namespace {

const char* const missing = "this kesto-preview was built without cairo: PDF and PNG output are off";

}  // namespace

bool cairo_formats_available() { return false; }

std::optional<std::string> fonts_missing() { return std::nullopt; }

struct PdfDocument::Impl {};

PdfDocument::PdfDocument(PdfInfo, ByteSink) {}

PdfDocument::~PdfDocument() = default;

void PdfDocument::add(const pcl::Sheet&) {}

std::optional<std::string> PdfDocument::finish() { return missing; }

Drawn png_picture(const pcl::Sheet&, int) { return {"", missing}; }

void release_drawing_caches() {}

}  // namespace kesto::preview
