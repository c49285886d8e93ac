// SPDX-License-Identifier: MIT
// The model printer's main loop: bytes in, page images out.
#include <variant>

#include "pcl/escape_sequence.h"
#include "pcl/font_commands.h"
#include "pcl/page_model.h"
#include "pcl/printer_commands.h"
#include "pcl/printer_state.h"

namespace kesto::pcl {
namespace {

constexpr unsigned char escape = 27;
constexpr unsigned char shift_out = 14;
constexpr unsigned char shift_in = 15;

bool is_control_code(unsigned char byte) { return byte >= '\b' && byte <= shift_in; }

// BS, HT, LF, VT, FF, CR, SO and SI. Every other byte goes to the symbol
// set, which prints it, leaves a blank cell or, for NUL, BEL and the like,
// passes over it as the printer does.
Fault control_code(PrinterState& state, unsigned char byte, std::size_t offset) {
  state.run_open = false;
  switch (byte) {
    case '\r': carriage_return(state); return std::nullopt;
    case '\n': move_down(state, state.vmi); return std::nullopt;
    case '\f': end_page(state, PageEnd::form_feed); return std::nullopt;
    case '\b': return backspace(state, offset);
    case '\t': return horizontal_tab(state, offset);
    case shift_out: shift_font(state, FontSlot::secondary); return std::nullopt;
    case shift_in: shift_font(state, FontSlot::primary); return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

std::string PclError::describe() const { return "byte " + std::to_string(offset) + ": " + message; }

Interpretation interpret_pcl(const std::string& job, Paper paper) {
  ModelOptions options;
  options.paper = paper;
  return interpret_pcl(job, options);
}

Interpretation interpret_pcl(const std::string& job, const ModelOptions& options) {
  PrinterState state;
  state.options = options;
  reset_printer(state);
  Fault fault;
  std::size_t at = 0;
  while (at < job.size() && !fault) {
    unsigned char byte = job[at];
    if (byte == escape) {
      auto read = read_escape_sequence(job, at);
      if (auto* error = std::get_if<PclError>(&read)) {
        fault = *error;
        break;
      }
      const auto& sequence = std::get<EscapeSequence>(read);
      fault = apply_escape_sequence(state, sequence);
      at = sequence.end;
      continue;
    }
    fault = is_control_code(byte) ? control_code(state, byte, at) : print_byte(state, byte, at);
    ++at;
  }
  if (!fault) end_marked_page(state, PageEnd::end_of_data);
  return {std::move(state.model), fault};
}

}  // namespace kesto::pcl
