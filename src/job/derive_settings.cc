// SPDX-License-Identifier: MIT
// IBM mode fixes the layout; otherwise the top margin centres the print
// length on a 72-line page.
#include "job/derive_settings.h"

#include <algorithm>

namespace kesto {

int16_t derive_settings(Settings& s) {
  if (s.ibm_mode) {
    s.print_length = 65;
    s.lines_per_half = 65;
    s.no_stamp = 1;
    s.tab_start = -1;
    return 4;
  }
  s.lines_per_half = s.no_stamp ? s.print_length : wrap16(s.print_length - 2);
  int16_t top_margin = s.screen_mode ? int16_t{5} : wrap16(wrap16(72 - s.print_length) / 2);
  // A4 paper is 70 dots, two lines, shorter than letter paper. With index
  // tabs the text stands two lines higher there, and so does the tab, which
  // keeps its place below the top margin: the letter sheet moved up, the tab
  // as far above the bottom edge and the stamp as clear of the tab.
  if (s.a4_paper && tabs_enabled(s)) top_margin = wrap16(std::max(0, top_margin - a4_tab_lines));
  return top_margin;
}

}  // namespace kesto
