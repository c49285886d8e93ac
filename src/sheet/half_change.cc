// SPDX-License-Identifier: MIT
// See half_change.h.
#include "sheet/half_change.h"

#include "base/pcl.h"

namespace kesto {

HalfChangeBytes half_change_bytes(const Settings& settings) {
  HalfChangeBytes bytes;
  bytes.left_half = prepared_bytes([](OutputStream& out) { put_margins(out, areas::left_half); });
  bytes.right_half = prepared_bytes([](OutputStream& out) { put_margins(out, areas::right_half); });
  if (!settings.no_divider)
    bytes.divider = prepared_bytes([&](OutputStream& out) { put_divider(out, settings.print_length); });
  return bytes;
}

}  // namespace kesto
