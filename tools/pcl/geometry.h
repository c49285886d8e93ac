// SPDX-License-Identifier: MIT
// Units and paper sizes of the model printer.
#pragma once

#include <cstdint>

#include "pcl/page_model.h"

namespace kesto::pcl {

// Positions count 1/7200 inch across and down, the grid every unit of
// measure (1/96 to 1/7200 inch) divides: dots, 1/120-inch HMI steps, lines
// of 5.6/48 inch, their halves and the printer's three-quarter-line
// baseline offset are all whole numbers and nothing drifts over a page.
inline constexpr int64_t x_per_inch = 7200;
inline constexpr int64_t y_per_inch = 7200;
inline constexpr int64_t x_per_dot = x_per_inch / 300;
inline constexpr int64_t y_per_dot = y_per_inch / 300;

inline double x_dots(int64_t x) { return static_cast<double>(x) / x_per_dot; }
inline double y_dots(int64_t y) { return static_cast<double>(y) / y_per_dot; }

/// The paper and the logical page on it, in dots, for one orientation. The
/// logical page spans the paper's length and sits between equal offsets
/// across its width.
struct PageGeometry {
  int64_t paper_width;
  int64_t paper_length;
  int64_t logical_width;
  int64_t left_offset;
};

inline PageGeometry page_geometry(Paper paper, bool landscape) {
  if (paper == Paper::a4) return landscape ? PageGeometry{3508, 2480, 3389, 59} : PageGeometry{2480, 3508, 2338, 71};
  return landscape ? PageGeometry{3300, 2550, 3180, 60} : PageGeometry{2550, 3300, 2400, 75};
}

}  // namespace kesto::pcl
