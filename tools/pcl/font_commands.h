// SPDX-License-Identifier: MIT
// Font selection: the characteristics and symbol sets of the primary and
// secondary fonts, and SO/SI between them.
#pragma once

#include "pcl/escape_sequence.h"
#include "pcl/printer_state.h"

namespace kesto::pcl {

/// ESC ( ... for the primary font, ESC ) ... for the secondary one. The
/// font is chosen once the whole sequence has been read.
void begin_font_command(PrinterState& state, const EscapeSequence& sequence);
[[nodiscard]] Fault apply_font_parameter(PrinterState& state, const EscapeSequence& sequence,
                                         const Parameter& parameter);
void end_font_command(PrinterState& state, const EscapeSequence& sequence);
/// Reads the font header or character whose data has all come.
[[nodiscard]] Fault complete_download(PrinterState& state);
/// SO selects the secondary font, SI the primary one.
void shift_font(PrinterState& state, FontSlot slot);

}  // namespace kesto::pcl
