// Line, half and sheet counting, and the PCL that moves between halves.
#include "sheet/layout.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sheet/footer.h"
#include "sheet/index_tab.h"

namespace kesto {

void start_file_layout(Job& job) {
  job.sheet = SheetState{0, 1, false};
  put_margins(job.out, columns::left_half_right, columns::left_half_left);
}

void next_half(Job& job) {
  print_footer(job);
  job.sheet.line_no = 0;
  if (!job.sheet.right_half) {
    put_margins(job.out, columns::right_half_right, columns::right_half_left);
  } else {
    print_index_tab(job);
    end_sheet(job);
    put_margins(job.out, columns::left_half_right, columns::left_half_left);
  }
  job.sheet.page_no = wrap16(job.sheet.page_no + 1);
  job.sheet.right_half = !job.sheet.right_half;
}

void end_sheet(Job& job) {
  if (!job.settings.no_divider) draw_divider(job);
  put(job.out, '\f');
}

void draw_divider(Job& job) {
  put_margins(job.out, columns::divider_right, columns::divider_left);
  // One mark per half row, from row 0 down to the footer row, written a
  // block of marks at a time.
  static constexpr std::string_view mark = "|\r\033=";
  static constexpr int block_marks = 32;
  static constexpr auto block = [] {
    std::array<char, block_marks * mark.size()> b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = mark[i % mark.size()];
    return b;
  }();
  for (int marks = wrap16(2 * job.settings.print_length + 1); marks > 0; marks -= block_marks)
    put(job.out, block.data(), mark.size() * static_cast<std::size_t>(std::min(marks, block_marks)));
}

}  // namespace kesto
