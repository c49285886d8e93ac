// SPDX-License-Identifier: MIT
// The escape sequences the model printer carries out, a command at a time
// as they are read: a parameterized sequence begins, each of its
// parameters takes effect, and it ends.
#pragma once

#include "pcl/escape_sequence.h"
#include "pcl/printer_state.h"

namespace kesto::pcl {

void begin_sequence(PrinterState& state, const EscapeSequence& sequence);
[[nodiscard]] Fault apply_parameter(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter);
/// After the parameter with the upper-case letter (and its data).
void end_sequence(PrinterState& state, const EscapeSequence& sequence);
/// ESC and one character: ESC E, ESC =.
[[nodiscard]] Fault apply_two_character(PrinterState& state, const EscapeSequence& sequence);

}  // namespace kesto::pcl
