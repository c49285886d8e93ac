// SPDX-License-Identifier: MIT
// IBM mode fixes the layout; otherwise the top margin centres the print
// length on a 72-line page.
#include "job/derive_settings.h"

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
  if (s.screen_mode) return 5;
  return wrap16(wrap16(72 - s.print_length) / 2);
}

}  // namespace kesto
