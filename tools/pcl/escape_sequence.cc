// SPDX-License-Identifier: MIT
// Reading one escape sequence; see escape_sequence.h.
#include "pcl/escape_sequence.h"

namespace kesto::pcl {
namespace {

bool is_parameter_character(unsigned char c) { return c >= 33 && c <= 47; }
bool is_group_character(unsigned char c) { return c >= 96 && c <= 126; }
bool is_final_letter(unsigned char c) { return c >= 64 && c <= 94; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

std::string shown(unsigned char c) {
  if (c > 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
  return "byte " + std::to_string(c);
}

// The printer takes values in the range of a 16-bit number; more digits
// than that only saturate, they never wrap.
constexpr int64_t value_limit = int64_t{1} << 40;

Value read_value(const std::string& job, std::size_t& at) {
  Value value;
  bool negative = false;
  if (at < job.size() && (job[at] == '+' || job[at] == '-')) {
    value.has_sign = true;
    negative = job[at] == '-';
    ++at;
  }
  int64_t whole = 0;
  while (at < job.size() && is_digit(job[at])) {
    if (whole < value_limit) whole = whole * 10 + (job[at] - '0');
    ++at;
  }
  int64_t fraction = 0;
  if (at < job.size() && job[at] == '.') {
    ++at;
    int64_t scale = 1000;
    while (at < job.size() && is_digit(job[at])) {
      fraction += (job[at] - '0') * scale;
      scale /= 10;
      ++at;
    }
  }
  value.ten_thousandths = whole * 10000 + fraction;
  if (negative) value.ten_thousandths = -value.ten_thousandths;
  return value;
}

}  // namespace

std::string EscapeSequence::name() const {
  std::string text = "ESC ";
  text += kind;
  if (group != 0) text += group;
  return text;
}

PclError unsupported_command(const EscapeSequence& sequence, const Parameter& parameter) {
  std::string text = sequence.name();
  if (parameter.value.has_sign && parameter.value.ten_thousandths >= 0) text += '+';
  text += parameter.value.whole() ? std::to_string(parameter.value.integer()) : std::to_string(parameter.value.number());
  text += parameter.letter;
  return {sequence.offset, "unsupported PCL command " + text};
}

std::variant<EscapeSequence, PclError> read_escape_sequence(const std::string& job, std::size_t offset) {
  EscapeSequence sequence;
  sequence.offset = offset;
  std::size_t at = offset + 1;
  if (at >= job.size()) return PclError{offset, "the job ends inside an escape sequence"};
  unsigned char kind = job[at++];
  sequence.kind = static_cast<char>(kind);
  if (kind >= 48 && kind <= 126) {
    sequence.end = at;
    return sequence;
  }
  if (!is_parameter_character(kind)) return PclError{at - 1, "ESC followed by " + shown(kind)};
  if (at < job.size() && is_group_character(job[at])) sequence.group = job[at++];
  for (;;) {
    std::size_t value_at = at;
    Value value = read_value(job, at);
    if (at >= job.size()) return PclError{offset, "the job ends inside " + sequence.name()};
    unsigned char letter = job[at];
    if (is_group_character(letter)) {
      sequence.parameters.push_back({value, static_cast<char>(letter - 32), value_at});
      ++at;
      continue;
    }
    if (is_final_letter(letter)) {
      sequence.parameters.push_back({value, static_cast<char>(letter), value_at});
      sequence.end = at + 1;
      return sequence;
    }
    return PclError{at, shown(letter) + " where " + sequence.name() + " expects a value or a command letter"};
  }
}

}  // namespace kesto::pcl
