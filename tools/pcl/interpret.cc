// SPDX-License-Identifier: MIT
// The model printer's main loop: bytes in, page images out, one page at a
// time.
#include <utility>

#include "pcl/escape_sequence.h"
#include "pcl/font_commands.h"
#include "pcl/page_model.h"
#include "pcl/printer_commands.h"
#include "pcl/printer_state.h"
#include "pcl/skipped_data.h"

namespace kesto::pcl {
namespace {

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

Fault text_byte(PrinterState& state, unsigned char byte, std::size_t offset) {
  return is_control_code(byte) ? control_code(state, byte, offset) : print_byte(state, byte, offset);
}

}  // namespace

std::string PclError::describe() const { return "byte " + std::to_string(offset) + ": " + message; }

struct ModelPrinter::Impl {
  PrinterState state;
  SequenceScanner scanner;
  std::size_t consumed = 0;  ///< bytes fed before the piece being read
  std::optional<PclError> error;
  // Other languages the job switches to, passed over with UnknownCommands::skip.
  bool in_hpgl = false;   ///< after ESC %#B, up to ESC %#A or ESC E
  bool in_pjl = false;    ///< after the universal exit ESC %-12345X, lines of @PJL commands
  bool pjl_line = false;  ///< inside one such line

  void fault(Fault fault);
  void switch_language(const Parameter& parameter);
  bool passes_pjl(unsigned char byte);
  void scanned(Scanned what, unsigned char byte, std::size_t offset);
  void parameter();
  std::size_t take_data(std::string_view bytes, std::size_t at);
  void feed(std::string_view bytes);
};

// With UnknownCommands::skip a fault is counted and the job goes on.
void ModelPrinter::Impl::fault(Fault fault) {
  if (!fault || error) return;
  if (state.options.unknown == UnknownCommands::error) {
    error = std::move(fault);
    return;
  }
  if (state.facts.first_skipped.size() < skipped_listed) state.facts.first_skipped.push_back(*fault);
  ++state.facts.skipped;
}

// The universal exit resets the printer and hands the job to PJL; HP-GL/2
// draws with commands of its own until the job comes back to PCL.
void ModelPrinter::Impl::switch_language(const Parameter& parameter) {
  if (parameter.letter == 'X' && parameter.value.ten_thousandths == -12345 * 10000) {
    end_marked_page(state, PageEnd::reset);
    reset_printer(state);
    in_pjl = true;
    in_hpgl = false;
  } else if (parameter.letter == 'B') {
    in_hpgl = true;
  } else if (parameter.letter == 'A') {
    in_hpgl = false;
  }
}

// Lines that begin with '@' after the universal exit are PJL; the first
// other byte is PCL again.
bool ModelPrinter::Impl::passes_pjl(unsigned char byte) {
  if (pjl_line) {
    pjl_line = byte != '\n';
    return true;
  }
  if (byte == '@') {
    pjl_line = true;
    return true;
  }
  if (byte == '\r' || byte == '\n') return true;
  in_pjl = false;
  return false;
}

void ModelPrinter::Impl::parameter() {
  const EscapeSequence& sequence = scanner.sequence();
  const Parameter& parameter = scanner.parameter();
  bool skipping = state.options.unknown == UnknownCommands::skip;
  if (sequence.kind == '%' && skipping) switch_language(parameter);
  if (in_hpgl && sequence.kind != '%') return;
  Fault failed = apply_parameter(state, sequence, parameter);
  if (failed) scanner.expect_data(skipped_data_length(sequence, parameter));
  if (!failed && state.download != Download::none) {
    scanner.expect_data(state.download_length);
    if (state.download_length == 0) failed = complete_download(state);
  }
  if (!failed && state.transparent_left > 0) scanner.expect_data(state.transparent_left);
  fault(std::move(failed));
  if (parameter.last && !scanner.in_data()) end_sequence(state, sequence);
}

void ModelPrinter::Impl::scanned(Scanned what, unsigned char byte, std::size_t offset) {
  switch (what) {
    case Scanned::text:
      if (!in_hpgl) fault(text_byte(state, byte, offset));
      return;
    case Scanned::pending: return;
    case Scanned::two_character:
      if (scanner.sequence().kind == 'E') in_hpgl = false;
      if (!in_hpgl) fault(apply_two_character(state, scanner.sequence()));
      return;
    case Scanned::begins: begin_sequence(state, scanner.sequence()); return;
    case Scanned::parameter: parameter(); return;
    case Scanned::malformed: fault(scanner.fault()); return;
  }
}

// Data the model has no use for is passed over; the sequence ends after it.
// Transparent print data is printed.
std::size_t ModelPrinter::Impl::take_data(std::string_view bytes, std::size_t at) {
  std::size_t count = std::min(scanner.data_left(), bytes.size() - at);
  scanner.data_taken(count);
  for (std::size_t i = 0; i < count && state.transparent_left > 0; ++i, --state.transparent_left)
    fault(print_byte(state, static_cast<unsigned char>(bytes[at + i]), consumed + at + i, true));
  if (state.download != Download::none) {
    state.download_data.append(bytes.substr(at, count));
    if (!scanner.in_data()) fault(complete_download(state));
  }
  if (!scanner.in_data() && scanner.parameter().last) end_sequence(state, scanner.sequence());
  return count;
}

void ModelPrinter::Impl::feed(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && !error) {
    if (scanner.in_data()) {
      at += take_data(bytes, at);
      continue;
    }
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (in_pjl && scanner.at_rest() && passes_pjl(byte)) {
      ++at;
      continue;
    }
    Scanned what = scanner.next(byte, consumed + at);
    scanned(what, byte, consumed + at);
    if (!scanner.reread()) ++at;
  }
  consumed += bytes.size();
}

ModelPrinter::ModelPrinter(const ModelOptions& options, SheetSink sink) : impl_(std::make_unique<Impl>()) {
  impl_->state.options = options;
  impl_->state.sink = std::move(sink);
  reset_printer(impl_->state);
}

ModelPrinter::~ModelPrinter() = default;

bool ModelPrinter::feed(std::string_view bytes) {
  if (!impl_->error) impl_->feed(bytes);
  return !impl_->error;
}

void ModelPrinter::finish() {
  if (impl_->error) return;
  if (!impl_->scanner.at_rest()) impl_->fault(impl_->scanner.unfinished());
  impl_->state.download = Download::none;
  if (!impl_->error) end_marked_page(impl_->state, PageEnd::end_of_data);
}

const std::optional<PclError>& ModelPrinter::error() const { return impl_->error; }

const JobFacts& ModelPrinter::facts() const { return impl_->state.facts; }

Interpretation interpret_pcl(const std::string& job, Paper paper) {
  ModelOptions options;
  options.paper = paper;
  return interpret_pcl(job, options);
}

Interpretation interpret_pcl(const std::string& job, const ModelOptions& options) {
  Interpretation result;
  ModelPrinter printer(options, [&result](const Sheet& sheet) { result.model.sheets.push_back(sheet); });
  printer.feed(job);
  printer.finish();
  result.model.facts = printer.facts();
  result.error = printer.error();
  return result;
}

}  // namespace kesto::pcl
