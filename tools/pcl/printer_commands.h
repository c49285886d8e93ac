// SPDX-License-Identifier: MIT
// The escape sequences the model printer carries out.
#pragma once

#include "pcl/escape_sequence.h"
#include "pcl/printer_state.h"

namespace kesto::pcl {

[[nodiscard]] Fault apply_escape_sequence(PrinterState& state, const EscapeSequence& sequence);

}  // namespace kesto::pcl
