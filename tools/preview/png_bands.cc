// SPDX-License-Identifier: MIT
// PNG pictures in bands; see png_bands.h.
#include "preview/png_bands.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kesto::preview {
namespace {

constexpr int band_rows = 256;

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flush_nothing(png_structp) {}

// cairo's RGB24 pixel, 0x00RRGGBB in a native word, as three bytes.
void rgb_row(const unsigned char* pixels, int width, std::vector<png_byte>& row) {
  const auto* words = reinterpret_cast<const uint32_t*>(pixels);
  for (int x = 0; x < width; ++x) {
    row[3 * x] = static_cast<png_byte>(words[x] >> 16);
    row[3 * x + 1] = static_cast<png_byte>(words[x] >> 8);
    row[3 * x + 2] = static_cast<png_byte>(words[x]);
  }
}

bool draw_band(cairo_surface_t* band, int top, const std::function<void(cairo_t*)>& draw) {
  cairo_t* cr = cairo_create(band);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_translate(cr, 0, -top);
  draw(cr);
  bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(band);
  return drawn;
}

bool write_rows(png_structp png, int width, int height, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, std::min(band_rows, height));
  bool drawn = cairo_surface_status(band) == CAIRO_STATUS_SUCCESS;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  for (int top = 0; drawn && top < height; top += band_rows) {
    drawn = draw_band(band, top, draw);
    const unsigned char* data = cairo_image_surface_get_data(band);
    int stride = cairo_image_surface_get_stride(band);
    for (int y = 0; drawn && y < band_rows && top + y < height; ++y) {
      rgb_row(data + static_cast<std::ptrdiff_t>(y) * stride, width, row);
      png_write_row(png, row.data());
    }
  }
  cairo_surface_destroy(band);
  return drawn;
}

}  // namespace

std::size_t png_band_bytes(int width) {
  return static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width)) * band_rows;
}

bool draw_png_in_bands(int width, int height, const std::function<void(cairo_t*)>& draw, std::string& bytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = info != nullptr;
  // libpng reports its failures by a long jump back here.
  if (written && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &bytes, append_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    written = write_rows(png, width, height, draw);
    if (written) png_write_end(png, info);
  } else {
    written = false;
  }
  png_destroy_write_struct(&png, &info);
  return written;
}

}  // namespace kesto::preview
