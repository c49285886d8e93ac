// SPDX-License-Identifier: MIT
// How many sheets the job has ejected, and on how many leaves of paper: in
// duplex two sheets share a leaf, front and back.
#pragma once

#include <cstdint>

#include "base/settings.h"

namespace kesto {

struct SheetCount {
  int64_t sheets = 0;
  int64_t leaves = 0;
  bool next_on_back = false;  ///< in duplex, the next sheet goes on the back of the last leaf
};

/// Each file starts on the front of a new leaf unless files are combined.
inline void count_file_start(SheetCount& count, const Settings& settings) {
  if (!settings.combine) count.next_on_back = false;
}

/// A sheet ended: on a front it starts a leaf, whose back comes next in duplex.
inline void count_sheet(SheetCount& count, const Settings& settings) {
  ++count.sheets;
  if (!count.next_on_back) ++count.leaves;
  count.next_on_back = settings.duplex != 0 && !count.next_on_back;
}

}  // namespace kesto
