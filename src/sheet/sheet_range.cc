// SPDX-License-Identifier: MIT
// See sheet_range.h.
#include "sheet/sheet_range.h"

#include "base/passage.h"

namespace kesto {
namespace {

bool asked_for(const SheetRange& asked, int64_t sheet) { return sheet >= asked.first && sheet <= asked.last; }

// The bytes from a sheet's start (the end of the sheet before) to its eject.
Passage passage_of(const RangeState& range, int64_t sheet, bool on_back, bool duplex) {
  if (asked_for(range.asked, sheet)) return Passage::send;
  if (on_back) return range.front_printed ? Passage::send : Passage::drop;
  // Its back may be the range's first sheet, or the file may end first.
  if (duplex && sheet + 1 == range.asked.first) return Passage::hold;
  return Passage::drop;
}

void count_printed(RangeState& range, const EjectedSheet& sheet) {
  ++range.printed.sheets;
  if (sheet.front) ++range.printed.leaves;
  if (range.first_printed == 0) range.first_printed = sheet.number;
  range.last_printed = sheet.number;
}

}  // namespace

void start_range(RangeState& range, OutputStream& out, bool duplex) {
  Passage first = passage_of(range, 1, false, duplex);
  out.withheld = first != Passage::send;
  set_passage(out, first);
}

void pass_sheet(RangeState& range, OutputStream& out, const EjectedSheet& sheet, bool duplex) {
  if (out.passage == Passage::hold) {
    if (sheet.leaf_goes_on)
      keep_held(out);
    else
      drop_held(out);
  }
  bool sent = out.passage == Passage::send;
  if (sent) count_printed(range, sheet);
  range.front_printed = sent && sheet.front;
  set_passage(out, passage_of(range, sheet.number + 1, sheet.leaf_goes_on, duplex));
}

void end_range(OutputStream& out) {
  // A job that sent no sheet keeps its bytes withheld: the driver sends nothing.
  bool withheld = out.withheld;
  set_passage(out, Passage::send);
  out.withheld = withheld;
}

}  // namespace kesto
