// SPDX-License-Identifier: MIT
// Shaded index divider tabs, one place along the sheet per file.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/output_stream.h"
#include "base/settings.h"

namespace kesto {

/// Where the index tab stands; it carries over from file to file.
struct TabPlace {
  int16_t x = 0;        ///< left edge of the tab, in dots
  bool placed = false;  ///< the current file's tabs have taken their place
};

/// The place before the first file's first step.
TabPlace first_tab_place(int16_t tab_start);

/// Draws the tab of a completed sheet (one whose page_no is even), or
/// nothing. The first tab of a file moves one place on.
void print_index_tab(OutputStream& out, const Settings& settings, int64_t page_no, TabPlace& tab,
                     std::string_view file_name);

}  // namespace kesto
