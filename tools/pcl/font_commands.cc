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

// ESC ( 10U and its like name a symbol set; one the model does not know
// leaves the set in force, as a printer keeps it for a set it lacks.
// ESC ( 3@ takes the default font again.
Fault symbol_set_parameter(Font& font, const EscapeSequence& sequence, const Parameter& parameter) {
  if (parameter.letter == 'X') return unsupported_command(sequence, parameter);
  if (parameter.letter == '@') {
    if (parameter.value.ten_thousandths == 3 * 10000) font = Font{};
    return std::nullopt;
  }
  if (!parameter.value.whole()) return std::nullopt;
  if (auto set = symbol_set_named(parameter.value.integer(), parameter.letter)) font.symbol_set = *set;
  return std::nullopt;
}

// The same face but for the symbol set.
bool same_face(const Font& a, const Font& b) {
  return a.proportional == b.proportional && a.pitch == b.pitch && a.points == b.points && a.style == b.style &&
         a.weight == b.weight && a.typeface == b.typeface;
}

}  // namespace

void begin_font_command(PrinterState& state, const EscapeSequence& sequence) {
  state.pending_font = state.font(slot_of(sequence));
}

Fault apply_font_parameter(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  if (sequence.group == 's') return font_characteristic(state.pending_font, sequence, parameter);
  if (sequence.group == 0) return symbol_set_parameter(state.pending_font, sequence, parameter);
  return unsupported_command(sequence, parameter);
}

// A new symbol set for the proportional font in use leaves its text where
// it ends, so the run goes on: its characters are drawn in the set each
// was printed in.
void end_font_command(PrinterState& state, const EscapeSequence& sequence) {
  FontSlot slot = slot_of(sequence);
  bool same = slot == state.font_slot && same_face(state.font(), state.pending_font);
  state.font(slot) = state.pending_font;
  font_changed(state, slot);
  state.run_open = state.run_was_open && sequence.group == 0 && same;
}

void shift_font(PrinterState& state, FontSlot slot) {
  state.font_slot = slot;
  take_font_hmi(state);
}

}  // namespace kesto::pcl
