// SPDX-License-Identifier: MIT
// What each escape sequence does to the model printer. Values out of a
// command's range are ignored, as the printer ignores them; a command the
// model does not know is an error, so nothing passes unnoticed.
#include "pcl/printer_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "pcl/font_commands.h"

namespace kesto::pcl {
namespace {

// Whatever a value field holds, positions stay far inside 64 bits.
int64_t rounded(double value) { return std::llround(std::clamp(value, -1e15, 1e15)); }

/// A distance in PCL units (ESC &u#D), across or down.
int64_t in_units(const PrinterState& state, const Value& value) {
  return rounded(value.number() * static_cast<double>(state.unit));
}

void select_orientation(PrinterState& state, int64_t orientation) {
  if (orientation < 0 || orientation > 3) return;
  end_marked_page(state, PageEnd::layout_change);
  state.orientation = static_cast<int>(orientation);
  state.landscape = orientation % 2 == 1;
  reset_page_format(state);
}

void select_page_size(PrinterState& state, int64_t size) {
  if (size != 2 && size != 26) return;
  end_marked_page(state, PageEnd::layout_change);
  state.paper = size == 26 ? Paper::a4 : Paper::letter;
  reset_page_format(state);
}

// The sign of the value is not part of the margin: a printer takes
// ESC &l-4E as 4 lines, as it reads the value field's digits apart from
// its sign.
void set_top_margin(PrinterState& state, const Value& lines) {
  int64_t margin = rounded(std::abs(lines.number()) * static_cast<double>(state.vmi));
  if (margin > state.page_length) return;
  state.top_margin = margin;
  constexpr int64_t half_inch = y_per_inch / 2;
  state.text_length = (state.page_length - state.top_margin - half_inch) / state.vmi;
}

void select_duplex(PrinterState& state, int64_t mode) {
  if (mode < 0 || mode > 2) return;
  end_marked_page(state, PageEnd::layout_change);
  state.duplex = mode != 0;
  state.next_side = Side::front;
}

void select_paper_source(PrinterState& state, int64_t source) {
  if (source < 0) return;
  end_marked_page(state, PageEnd::layout_change);
  state.paper_source = static_cast<int>(source);
  state.next_side = Side::front;
}

Fault page_control(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  const Value& value = parameter.value;
  switch (parameter.letter) {
    case 'O': select_orientation(state, value.integer()); return std::nullopt;
    case 'A': select_page_size(state, value.integer()); return std::nullopt;
    case 'D':
      if (value.ten_thousandths > 0) set_vmi(state, rounded(y_per_inch / value.number()));
      return std::nullopt;
    case 'C': set_vmi(state, rounded(value.number() * y_per_inch / 48)); return std::nullopt;
    case 'F':
      if (value.integer() > 0) state.text_length = std::min(value.integer(), state.page_length);
      return std::nullopt;
    case 'L': state.perforation_skip = value.integer() != 0; return std::nullopt;
    case 'E': set_top_margin(state, value); return std::nullopt;
    case 'S': select_duplex(state, value.integer()); return std::nullopt;
    case 'H': select_paper_source(state, value.integer()); return std::nullopt;
    case 'X':
      if (value.integer() >= 1 && value.integer() <= 32767) state.copies = static_cast<int>(value.integer());
      return std::nullopt;
    default: return unsupported_command(sequence, parameter);
  }
}

void set_left_margin(PrinterState& state, int64_t column) {
  if (column < 0 || column > state.page_width) return;
  int64_t margin = column * state.hmi;
  if (margin >= state.right_margin) return;
  state.left_margin = margin;
  if (state.cursor.x_known && state.cursor.x < margin) state.cursor.x = margin;
}

void set_right_margin(PrinterState& state, int64_t column) {
  if (column < 0) return;
  int64_t margin = std::min(std::min(column, state.page_width) * state.hmi + state.hmi, state.page_width);
  if (margin <= state.left_margin) return;
  state.right_margin = margin;
  if (state.cursor.x_known && state.cursor.x > margin) state.cursor.x = margin;
}

void select_page_side(PrinterState& state, int64_t side) {
  if (side < 0 || side > 2) return;
  bool takes_effect = state.marked || state.options.side_rule == PageSideRule::any_page;
  end_marked_page(state, PageEnd::page_side);
  if (takes_effect && state.duplex && side != 0) state.next_side = side == 1 ? Side::front : Side::back;
}

Fault cursor_in_cells(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  const Value& value = parameter.value;
  switch (parameter.letter) {
    case 'R': {
      int64_t distance = rounded(value.number() * static_cast<double>(state.vmi));
      move_to_y(state, value.has_sign ? state.cursor.y + distance : first_line(state) + distance);
      return std::nullopt;
    }
    case 'C': {
      int64_t distance = rounded(value.number() * static_cast<double>(state.hmi));
      if (value.has_sign) return move_by_x(state, distance, sequence.offset);
      move_to_x(state, distance);
      return std::nullopt;
    }
    case 'M': set_right_margin(state, value.integer()); return std::nullopt;
    case 'L': set_left_margin(state, value.integer()); return std::nullopt;
    case 'G': select_page_side(state, value.integer()); return std::nullopt;
    default: return unsupported_command(sequence, parameter);
  }
}

constexpr std::size_t cursor_stack_depth = 20;

Fault cursor_stack(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  if (parameter.letter != 'S') return unsupported_command(sequence, parameter);
  if (parameter.value.integer() == 0 && state.saved.size() < cursor_stack_depth) {
    state.saved.push_back(state.cursor);
  } else if (parameter.value.integer() == 1 && !state.saved.empty()) {
    state.cursor = state.saved.back();
    state.saved.pop_back();
    state.cursor.y = std::min(state.cursor.y, state.page_length);
  }
  return std::nullopt;
}

Fault cursor_in_dots(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  const Value& value = parameter.value;
  switch (parameter.letter) {
    case 'X':
      if (value.has_sign) return move_by_x(state, in_units(state, value), sequence.offset);
      move_to_x(state, in_units(state, value));
      return std::nullopt;
    case 'Y':
      move_to_y(state, (value.has_sign ? state.cursor.y : state.top_margin) + in_units(state, value));
      return std::nullopt;
    default: return unsupported_command(sequence, parameter);
  }
}

Fault fill_rectangle(PrinterState& state, const EscapeSequence& sequence, int64_t fill) {
  if (fill < 0 || fill > 5 || fill == 4) return std::nullopt;
  constexpr const char* unknown_place = "a rectangle at an unknown horizontal position";
  if (Fault fault = need_position(state, sequence.offset, unknown_place)) return fault;
  if (!take_mark(state)) return std::nullopt;
  Rectangle rectangle;
  rectangle.x_dots = x_dots(state.cursor.x);
  rectangle.y_dots = y_dots(state.cursor.y);
  rectangle.width_dots = x_dots(state.rectangle.width);
  rectangle.height_dots = y_dots(state.rectangle.height);
  rectangle.fill = static_cast<int>(fill);
  rectangle.area_fill = state.rectangle.area_fill;
  rectangle.source_transparent = state.rectangle.source_transparent;
  rectangle.pattern_transparent = state.rectangle.pattern_transparent;
  state.page.rectangles.push_back(rectangle);
  return std::nullopt;
}

Fault rectangle_command(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  int64_t value = parameter.value.integer();
  switch (parameter.letter) {
    case 'A':
      if (value >= 0) state.rectangle.width = in_units(state, parameter.value);
      return std::nullopt;
    case 'B':
      if (value >= 0) state.rectangle.height = in_units(state, parameter.value);
      return std::nullopt;
    case 'G': state.rectangle.area_fill = static_cast<int>(value); return std::nullopt;
    case 'P': return fill_rectangle(state, sequence, value);
    // The soft font commands share the group.
    case 'D':
      if (value >= 0 && value <= 32767) state.soft_fonts.font_id = static_cast<int>(value);
      return std::nullopt;
    case 'E':
      if (value >= 0 && value <= 65535) state.soft_fonts.code = static_cast<unsigned>(value);
      return std::nullopt;
    case 'F': return control_fonts(state.soft_fonts, value, sequence.offset);
    default: return unsupported_command(sequence, parameter);
  }
}

Fault transparency(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  int64_t value = parameter.value.integer();
  if (value != 0 && value != 1) return std::nullopt;
  switch (parameter.letter) {
    case 'N': state.rectangle.source_transparent = value == 0; return std::nullopt;
    case 'O': state.rectangle.pattern_transparent = value == 0; return std::nullopt;
    default: return unsupported_command(sequence, parameter);
  }
}

Fault raster_resolution(PrinterState&, const EscapeSequence& sequence, const Parameter& parameter) {
  // Nothing in the model draws raster graphics; the setting has no effect.
  if (parameter.letter != 'R') return unsupported_command(sequence, parameter);
  return std::nullopt;
}

// ESC &k#H: 1/120 inch a cell; the sign is not part of the distance.
Fault horizontal_motion(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  if (parameter.letter != 'H') return unsupported_command(sequence, parameter);
  double hmi = std::abs(parameter.value.number());
  if (hmi <= 32767) set_hmi(state, hmi * x_per_inch / 120);
  return std::nullopt;
}

// ESC &u#D: the printer takes the valid number of units to the inch
// nearest to the one asked for, and rounds the HMI to the new unit.
Fault unit_of_measure(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  if (parameter.letter != 'D') return unsupported_command(sequence, parameter);
  if (parameter.value.ten_thousandths < 0) return std::nullopt;
  static constexpr int64_t valid[] = {96,  100, 120, 144, 150, 160,  180,  200,  225,  240,  288,  300,  360,
                                      400, 450, 480, 600, 720, 800, 900, 1200, 1440, 1800, 2400, 3600, 7200};
  double asked = parameter.value.number();
  int64_t nearest = valid[0];
  for (int64_t units : valid) {
    if (std::abs(static_cast<double>(units) - asked) <= std::abs(static_cast<double>(nearest) - asked)) nearest = units;
  }
  state.unit = x_per_inch / nearest;
  set_hmi(state, state.hmi_asked);
  return std::nullopt;
}

// ESC &d#D and ESC &d@; other values are ignored.
Fault underlining(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  if (parameter.letter == '@') {
    state.underline = Underline::none;
    return std::nullopt;
  }
  if (parameter.letter != 'D') return unsupported_command(sequence, parameter);
  if (parameter.value.ten_thousandths == 0) state.underline = Underline::fixed;
  if (parameter.value.ten_thousandths == 3 * 10000) state.underline = Underline::floating;
  return std::nullopt;
}

// ESC &p#X: the next # bytes print as characters, control codes too.
Fault transparent_print(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  if (parameter.letter != 'X') return unsupported_command(sequence, parameter);
  if (parameter.value.ten_thousandths > 0) state.transparent_left = static_cast<std::size_t>(parameter.value.integer());
  return std::nullopt;
}

using Handler = Fault (*)(PrinterState&, const EscapeSequence&, const Parameter&);

Handler handler_for(char kind, char group) {
  if (kind == '&' && group == 'l') return page_control;
  if (kind == '&' && group == 'a') return cursor_in_cells;
  if (kind == '&' && group == 'f') return cursor_stack;
  if (kind == '*' && group == 'p') return cursor_in_dots;
  if (kind == '*' && group == 'c') return rectangle_command;
  if (kind == '*' && group == 'v') return transparency;
  if (kind == '*' && group == 't') return raster_resolution;
  if (kind == '&' && group == 'k') return horizontal_motion;
  if (kind == '&' && group == 'u') return unit_of_measure;
  if (kind == '&' && group == 'd') return underlining;
  if (kind == '&' && group == 'p') return transparent_print;
  return nullptr;
}

bool is_font_command(const EscapeSequence& sequence) { return sequence.kind == '(' || sequence.kind == ')'; }

}  // namespace

void begin_sequence(PrinterState& state, const EscapeSequence& sequence) {
  state.run_was_open = state.run_open;
  state.run_open = false;
  if (is_font_command(sequence)) begin_font_command(state, sequence);
}

Fault apply_parameter(PrinterState& state, const EscapeSequence& sequence, const Parameter& parameter) {
  if (is_font_command(sequence)) return apply_font_parameter(state, sequence, parameter);
  Handler handler = handler_for(sequence.kind, sequence.group);
  if (handler == nullptr) return unsupported_command(sequence, parameter);
  return handler(state, sequence, parameter);
}

void end_sequence(PrinterState& state, const EscapeSequence& sequence) {
  if (is_font_command(sequence)) end_font_command(state, sequence);
}

Fault apply_two_character(PrinterState& state, const EscapeSequence& sequence) {
  state.run_open = false;
  switch (sequence.kind) {
    case 'E':
      end_marked_page(state, PageEnd::reset);
      reset_printer(state);
      return std::nullopt;
    case '=': move_down(state, state.vmi / 2); return std::nullopt;
    default: return PclError{sequence.offset, "unsupported PCL command ESC " + std::string(1, sequence.kind)};
  }
}

}  // namespace kesto::pcl
