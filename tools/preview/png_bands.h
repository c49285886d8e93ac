// SPDX-License-Identifier: MIT
// A PNG picture drawn in bands of rows, so that memory holds one band
// whatever the resolution, and written with quick filters and compression:
// the pictures are for the screen, made again whenever the job changes.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <string>

namespace kesto::preview {

/// The memory of a band of the picture's width.
std::size_t png_band_bytes(int width);

/// Draws the picture's rows band by band: draw is called once a band on a
/// context whose origin is the picture's top-left corner, and clipped to
/// the band. The PNG's bytes go to bytes; false when cairo or the PNG
/// writer failed.
bool draw_png_in_bands(int width, int height, const std::function<void(cairo_t*)>& draw, std::string& bytes);

}  // namespace kesto::preview
