// SPDX-License-Identifier: MIT
// A character's picture as kesto downloads it: one bit a dot at 300 dots
// per inch, upright, placed against the cursor's cell and baseline.
#pragma once

#include <cstdint>
#include <vector>

namespace kesto {

/// Rows from the top, row_bytes() bytes each, the leftmost dot in the high
/// bit of a row's first byte; the bits past width are 0.
struct GlyphBitmap {
  int left = 0;    ///< dots from the cell's left edge to the bitmap's first column
  int top = 0;     ///< dots from the baseline up to the bitmap's top edge
  int width = 0;   ///< dots
  int height = 0;  ///< dots
  std::vector<uint8_t> rows;

  int row_bytes() const { return (width + 7) / 8; }
  bool dot(int x, int y) const {
    return (rows[static_cast<std::size_t>(y * row_bytes() + x / 8)] >> (7 - x % 8) & 1) != 0;
  }
};

}  // namespace kesto
