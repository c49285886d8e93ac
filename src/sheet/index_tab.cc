// The index tab: a grey rectangle with the file's name, drawn over the sheet
// just before it is ejected, with the cursor saved and restored around it.
#include "sheet/index_tab.h"

#include "sheet/layout.h"

namespace kesto {
namespace {

constexpr int tab_step = 500;
constexpr int tab_width = 500;
constexpr int tab_height = 90;
constexpr int right_limit = 3180;
constexpr int leftmost = 90;
constexpr int tab_top = 2235;

// The limit tests compare in int, so a tab beyond the limit always goes
// back to the left-most place, however far a 16-bit start wrapped.
void step_tab(Job& job) {
  if (job.new_file) {
    job.new_file = false;
    job.tab_x = wrap16(job.tab_x + tab_step);
  }
  if (job.tab_x + tab_width > right_limit) job.tab_x = leftmost;
  if (job.tab_x < leftmost) job.tab_x = leftmost;
}

}  // namespace

int16_t initial_tab_x(int16_t tab_start) { return wrap16(tab_start * 500 - 910); }

void print_index_tab(Job& job) {
  if (!tabs_enabled(job.settings)) return;
  if (job.sheet.page_no & 1) return;
  OutputStream& out = job.out;
  put(out, "\033&f0S");
  put_margins(out, columns::full_right, columns::full_left);
  step_tab(job);
  put(out, "\033*p");
  put_int(out, job.tab_x);
  put(out, 'x');
  put_int(out, tab_top);
  put(out, "Y\033*v0n1O\033*c");
  put_int(out, tab_width);
  put(out, 'a');
  put_int(out, tab_height);
  put(out, "b15g2P\033*p+40x+62Y\033(s1p0s8b14v4148T");
  put(out, job.settings.tab_name != nullptr ? std::string_view(job.settings.tab_name)
                                            : std::string_view(job.file_name));
  put(out, "\033(s0p0s0b17H\033&f1S");
}

}  // namespace kesto
