// SPDX-License-Identifier: MIT
// Reading escape sequences a byte at a time; see escape_sequence.h.
#include "pcl/escape_sequence.h"

namespace kesto::pcl {
namespace {

constexpr unsigned char escape = 27;

bool is_parameter_character(unsigned char c) { return c >= 33 && c <= 47; }
bool is_two_character_kind(unsigned char c) { return c >= 48 && c <= 126; }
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

Scanned SequenceScanner::next(unsigned char byte, std::size_t offset) {
  reread_ = false;
  switch (state_) {
    case State::ground:
      if (byte != escape) return Scanned::text;
      sequence_ = EscapeSequence{offset, 0, 0};
      state_ = State::escape;
      return Scanned::pending;
    case State::escape: return escape_byte(byte, offset);
    case State::group:
      state_ = State::value;
      start_value();
      if (is_group_character(byte)) {
        sequence_.group = static_cast<char>(byte);
        return Scanned::begins;
      }
      // No group character: the byte opens the first value field.
      reread_ = true;
      return Scanned::begins;
    default: return value_byte(byte, offset);
  }
}

Scanned SequenceScanner::escape_byte(unsigned char byte, std::size_t offset) {
  sequence_.kind = static_cast<char>(byte);
  if (is_two_character_kind(byte)) {
    state_ = State::ground;
    return Scanned::two_character;
  }
  if (is_parameter_character(byte)) {
    state_ = State::group;
    return Scanned::pending;
  }
  return malformed(offset, "ESC followed by " + shown(byte));
}

void SequenceScanner::start_value() {
  has_sign_ = false;
  negative_ = false;
  whole_ = 0;
  fraction_ = 0;
  scale_ = 1000;
}

Scanned SequenceScanner::value_byte(unsigned char byte, std::size_t offset) {
  if (state_ == State::value) value_offset_ = offset;
  if (state_ == State::value && (byte == '+' || byte == '-')) {
    has_sign_ = true;
    negative_ = byte == '-';
    state_ = State::digits;
    return Scanned::pending;
  }
  if (is_digit(byte) && state_ != State::fraction) {
    if (whole_ < value_limit) whole_ = whole_ * 10 + (byte - '0');
    state_ = State::digits;
    return Scanned::pending;
  }
  if (is_digit(byte)) {
    fraction_ += (byte - '0') * scale_;
    scale_ /= 10;
    return Scanned::pending;
  }
  if (byte == '.' && state_ != State::fraction) {
    state_ = State::fraction;
    return Scanned::pending;
  }
  if (is_group_character(byte) || is_final_letter(byte)) return letter(byte);
  return malformed(offset, shown(byte) + " where " + sequence_.name() + " expects a value or a command letter");
}

Scanned SequenceScanner::letter(unsigned char byte) {
  parameter_ = Parameter{};
  parameter_.value.has_sign = has_sign_;
  parameter_.value.ten_thousandths = whole_ * 10000 + fraction_;
  if (negative_) parameter_.value.ten_thousandths = -parameter_.value.ten_thousandths;
  parameter_.offset = value_offset_;
  parameter_.last = is_final_letter(byte);
  parameter_.letter = static_cast<char>(parameter_.last ? byte : byte - 32);
  state_ = parameter_.last ? State::ground : State::value;
  start_value();
  return Scanned::parameter;
}

// The byte is read again outside any sequence: text, or the ESC of the next one.
Scanned SequenceScanner::malformed(std::size_t offset, std::string message) {
  fault_ = PclError{offset, std::move(message)};
  reread_ = true;
  state_ = State::ground;
  return Scanned::malformed;
}

void SequenceScanner::expect_data(std::size_t count) { data_left_ = count; }

void SequenceScanner::data_taken(std::size_t count) { data_left_ -= count; }

PclError SequenceScanner::unfinished() const {
  if (data_left_ > 0) return {sequence_.offset, "the job ends inside the data of " + sequence_.name()};
  if (state_ == State::escape) return {sequence_.offset, "the job ends inside an escape sequence"};
  return {sequence_.offset, "the job ends inside " + sequence_.name()};
}

}  // namespace kesto::pcl
