// SPDX-License-Identifier: MIT
// A range of the job's sheets: only those reach the output, every other
// sheet's bytes are left out, and the layout is otherwise the job's own.
// Sheets are numbered through the job, as the closing line counts them.
// In duplex the range takes whole leaves: a back goes with its front, and
// a front whose back is in the range is held until its end tells.
#pragma once

#include <cstdint>

#include "base/output_stream.h"
#include "sheet/sheet_count.h"

namespace kesto {

/// The sheets asked for; without a range, all of them.
struct SheetRange {
  int64_t first = 1;
  int64_t last = INT64_MAX;
};

/// What the range has let through so far.
struct RangeState {
  SheetRange asked;
  SheetCount printed;         ///< the sheets sent, and the leaves they take
  int64_t first_printed = 0;  ///< 0 while none was sent
  int64_t last_printed = 0;
  bool front_printed = false;  ///< the last sheet was a front, and was sent
};

/// A sheet just ejected, numbered through the job.
struct EjectedSheet {
  int64_t number;
  bool front;         ///< on the front of a leaf; every sheet is, in simplex
  bool leaf_goes_on;  ///< in duplex, the next sheet goes on its back
};

/// After the job header: what becomes of the first sheet's bytes. Until a
/// sheet of the range comes, nothing reaches the sink.
void start_range(RangeState& range, OutputStream& out, bool duplex);
/// At each sheet's eject: counts it when it was sent, and decides on the
/// bytes that follow, which belong to the next sheet.
void pass_sheet(RangeState& range, OutputStream& out, const EjectedSheet& sheet, bool duplex);
/// After the last sheet: what stands behind it, for no sheet, is dropped
/// unless it follows a sheet of the range; the job end is sent.
void end_range(OutputStream& out);

/// Whether the range was widened to whole leaves.
inline bool range_widened(const RangeState& range) {
  return range.first_printed > 0 && (range.first_printed < range.asked.first || range.last_printed > range.asked.last);
}

}  // namespace kesto
