// SPDX-License-Identifier: MIT
// What the font commands do to the model printer; see font_commands.h.
// Each font keeps its own characteristics; a change to the font in use,
// and every SO or SI, sets the HMI from that font again.
#include "pcl/font_commands.h"

#include "pcl/symbol_sets.h"

namespace kesto::pcl {
namespace {

FontSlot slot_of(const EscapeSequence& sequence) {
  return sequence.kind == '(' ? FontSlot::primary : FontSlot::secondary;
}

void font_changed(PrinterState& state, FontSlot slot) {
  if (slot == state.font_slot) take_font_hmi(state);
}

Fault font_characteristic(Font& font, const EscapeSequence& sequence, const Parameter& parameter) {
  const Value& value = parameter.value;
  switch (parameter.letter) {
    case 'P': font.proportional = value.integer() == 1; return std::nullopt;
    case 'S': font.style = static_cast<int>(value.integer()); return std::nullopt;
    case 'B': font.weight = static_cast<int>(value.integer()); return std::nullopt;
    case 'H':
      if (value.ten_thousandths > 0) font.pitch = value.number();
      return std::nullopt;
    case 'V':
      if (value.ten_thousandths > 0) font.points = value.number();
      return std::nullopt;
    case 'T': font.typeface = static_cast<int>(value.integer()); return std::nullopt;
    default: return unsupported_command(sequence, parameter);
  }
}

// The font is chosen once the whole sequence has been read.
Fault select_characteristics(PrinterState& state, const EscapeSequence& sequence) {
  Font font = state.font(slot_of(sequence));
  for (const Parameter& parameter : sequence.parameters) {
    if (Fault fault = font_characteristic(font, sequence, parameter)) return fault;
  }
  state.font(slot_of(sequence)) = font;
  font_changed(state, slot_of(sequence));
  return std::nullopt;
}

// ESC ( 10U and its like name a symbol set; one the model does not know
// leaves the set in force, as a printer keeps it for a set it lacks.
// ESC ( 3@ takes the default font again.
Fault select_symbol_set(PrinterState& state, const EscapeSequence& sequence) {
  Font font = state.font(slot_of(sequence));
  for (const Parameter& parameter : sequence.parameters) {
    if (parameter.letter == 'X') return unsupported_command(sequence, parameter);
    if (parameter.letter == '@') {
      if (parameter.value.ten_thousandths == 3 * 10000) font = Font{};
      continue;
    }
    if (!parameter.value.whole()) continue;
    if (auto set = symbol_set_named(parameter.value.integer(), parameter.letter)) font.symbol_set = *set;
  }
  state.font(slot_of(sequence)) = font;
  font_changed(state, slot_of(sequence));
  return std::nullopt;
}

}  // namespace

Fault apply_font_command(PrinterState& state, const EscapeSequence& sequence) {
  if (sequence.group == 's') return select_characteristics(state, sequence);
  if (sequence.group == 0) return select_symbol_set(state, sequence);
  return unsupported_command(sequence, sequence.parameters.front());
}

void shift_font(PrinterState& state, FontSlot slot) {
  state.font_slot = slot;
  take_font_hmi(state);
}

}  // namespace kesto::pcl
