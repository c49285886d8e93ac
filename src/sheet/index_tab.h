// Shaded index divider tabs, one place along the sheet per file.
#pragma once

#include "job/job.h"

namespace kesto {

/// Where the first tab of a job stands before the first step.
int16_t initial_tab_x(int16_t tab_start);

/// Draws the tab of a completed sheet (even page_no), or nothing.
void print_index_tab(Job& job);

}  // namespace kesto
