// The two-up sheet: lines fill a half, two halves make a sheet, and every
// sheet ends with the divider and a form feed.
#pragma once

#include "job/job.h"

namespace kesto {

/// Margin columns of the areas of a sheet.
namespace columns {
constexpr int left_half_left = 5, left_half_right = 85;
constexpr int right_half_left = 92, right_half_right = 172;
constexpr int divider_left = 88, divider_right = 90;
constexpr int full_left = 5, full_right = 172;
}  // namespace columns

/// Puts the layout at row 0 of the left half of a new sheet, page 1.
void start_file_layout(Job& job);
/// Closes the current half and opens the next; a right half closes the sheet.
void next_half(Job& job);

/// Ends the current output line, or the half when it is full. Inline: the
/// text printer calls it for every line of a listing.
inline void new_line(Job& job) {
  // Counted in int so that a half of 32767 lines still ends.
  int line_no = job.sheet.line_no + 1;
  if (line_no > job.settings.lines_per_half) {
    next_half(job);
    return;
  }
  job.sheet.line_no = wrap16(line_no);
  put(job.out, "\r\n", 2);
}
/// Draws the divider (unless disabled) and ejects the sheet.
void end_sheet(Job& job);
void draw_divider(Job& job);

}  // namespace kesto
