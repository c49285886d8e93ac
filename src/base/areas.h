// SPDX-License-Identifier: MIT
// The areas of a two-up sheet, as the margin columns that bound them.
// Columns are cells of the 17-pitch font from the logical page's left edge.
#pragma once

namespace kesto {

struct Area {
  int left;   ///< the left margin lies at this column's left edge
  int right;  ///< the right margin lies at this column's right edge
};

namespace areas {
inline constexpr Area left_half{5, 85};
inline constexpr Area right_half{92, 172};
inline constexpr Area divider{88, 90};
inline constexpr Area full_width{5, 172};
}  // namespace areas

}  // namespace kesto
