// SPDX-License-Identifier: MIT
// The index tab: a grey rectangle with the file's name, drawn over the sheet
// just before it is ejected.
#include "sheet/index_tab.h"

#include "base/pcl.h"

namespace kesto {
namespace {

constexpr int tab_step = 500;
constexpr int right_limit = 3180;
constexpr int leftmost = 90;

// The limit tests compare in int, so a tab beyond the limit always goes
// back to the left-most place, however far a 16-bit start wrapped.
void step_tab(TabPlace& tab) {
  if (!tab.placed) {
    tab.placed = true;
    tab.x = wrap16(tab.x + tab_step);
  }
  if (tab.x + index_tab_width > right_limit) tab.x = leftmost;
  if (tab.x < leftmost) tab.x = leftmost;
}

}  // namespace

TabPlace first_tab_place(int16_t tab_start) { return {wrap16(tab_start * tab_step - 910), false}; }

void print_index_tab(OutputStream& out, const Settings& settings, int64_t page_no, TabPlace& tab,
                     std::string_view file_name) {
  if (!tabs_enabled(settings)) return;
  if (page_no & 1) return;
  step_tab(tab);
  // The label is proportional text, which a soft font's fixed cells cannot
  // follow: its characters beyond the resident sets print as '?'.
  const std::string_view label = settings.tab_name != nullptr ? std::string_view(settings.tab_name) : file_name;
  put_index_tab(out, tab.x, index_tab_top, label, text_encoding(settings), highlighting(settings));
}

}  // namespace kesto
