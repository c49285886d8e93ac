// SPDX-License-Identifier: MIT
// What the font commands do to the model printer; see font_commands.h.
// Each font keeps its own characteristics; a change to the font in use,
// and every SO or SI, sets the HMI from that font again.
#include "pcl/font_commands.h"

#include <string>
#include <utility>

#include "pcl/soft_fonts.h"
#include "pcl/symbol_sets.h"

namespace kesto::pcl {
namespace {

FontSlot slot_of(const EscapeSequence& sequence) {
  return sequence.kind == '(' ? FontSlot::primary : FontSlot::secondary;
}

void font_changed(PrinterState& state, FontSlot slot) {
  if (slot == state.font_slot) take_font_hmi(state);
}

// ESC )s#W is a font header, ESC (s#W a character: the data that follows
// is read once it is all there.
Fault start_download(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  constexpr int64_t largest_block = 32767;
  if (parameter.value.ten_thousandths < 0 || parameter.value.integer() > largest_block) {
    return PclError{sequence.offset, sequence.name() + std::to_string(parameter.value.integer()) +
                                         "W: a download past the 32767 bytes a command carries"};
  }
  state.download = slot_of(sequence) == FontSlot::secondary ? Download::font_header : Download::character;
  state.download_length = static_cast<std::size_t>(parameter.value.integer());
  state.download_offset = sequence.offset;
  state.download_data.clear();
  return std::nullopt;
}

// Selecting by characteristics leaves a soft font selected by its ID.
Fault font_characteristic(Font& font, const EscapeSequence& sequence, const Parameter& parameter) {
  const Value& value = parameter.value;
  font.soft_id = -1;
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
// ESC (#X: the soft font with the ID, which must print in the page's
// orientation, as a bitmap font does not turn.
Fault select_by_id(const PrinterState& state, Font& font, const EscapeSequence& sequence, const Parameter& parameter) {
  int64_t id = parameter.value.integer();
  auto found = state.soft_fonts.fonts.find(static_cast<int>(id));
  if (!parameter.value.whole() || found == state.soft_fonts.fonts.end()) {
    return PclError{sequence.offset, sequence.name() + std::to_string(id) + "X selects a font ID no font has"};
  }
  if (found->second.orientation != state.orientation) {
    return PclError{sequence.offset, "soft font " + std::to_string(id) + " has orientation " +
                                         std::to_string(found->second.orientation) + ", the page " +
                                         std::to_string(state.orientation)};
  }
  font = font_of(found->second, static_cast<int>(id));
  return std::nullopt;
}

Fault symbol_set_parameter(Font& font, const Parameter& parameter) {
  font.soft_id = -1;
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
  state.font_touched = false;
}

Fault apply_font_parameter(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  if (sequence.group == 's' && parameter.letter == 'W') return start_download(state, sequence, parameter);
  Font font = state.pending_font;
  Fault fault;
  if (sequence.group == 's') {
    fault = font_characteristic(font, sequence, parameter);
  } else if (sequence.group == 0 && parameter.letter == 'X') {
    fault = select_by_id(state, font, sequence, parameter);
  } else if (sequence.group == 0) {
    fault = symbol_set_parameter(font, parameter);
  } else {
    fault = unsupported_command(sequence, parameter);
  }
  if (fault) return fault;
  state.pending_font = font;
  state.font_touched = true;
  return std::nullopt;
}

Fault complete_download(PrinterState& state) {
  Download download = std::exchange(state.download, Download::none);
  std::size_t memory = state.options.soft_font_memory;
  if (download == Download::font_header) {
    return define_font(state.soft_fonts, state.download_data, state.download_offset, memory);
  }
  return define_character(state.soft_fonts, state.download_data, state.download_offset, memory);
}

// A new symbol set for the proportional font in use leaves its text where
// it ends, so the run goes on: its characters are drawn in the set each
// was printed in.
void end_font_command(PrinterState& state, const EscapeSequence& sequence) {
  if (!state.font_touched) return;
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
