// SPDX-License-Identifier: MIT
// The syntax of PCL escape sequences: ESC and one character, or ESC, a
// parameter character, a group character and value/letter pairs, where a
// lower-case letter lets the sequence go on and an upper-case one ends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "pcl/page_model.h"

namespace kesto::pcl {

/// A value field: an optional sign, digits and up to four decimals.
struct Value {
  bool has_sign = false;  ///< '+' or '-' was written: a relative move where that applies
  int64_t ten_thousandths = 0;
  bool whole() const { return ten_thousandths % 10000 == 0; }
  int64_t integer() const { return ten_thousandths / 10000; }
  double number() const { return static_cast<double>(ten_thousandths) / 10000; }
};

/// One command of a sequence, its letter in upper case.
struct Parameter {
  Value value;
  char letter = 0;
  std::size_t offset = 0;  ///< where its value field starts
};

struct EscapeSequence {
  std::size_t offset = 0;  ///< of the ESC
  std::size_t end = 0;     ///< one past the last byte
  char kind = 0;           ///< the character after ESC: 'E', '=', '&', '*', '(' ...
  char group = 0;          ///< for parameterized sequences, 0 when there is none
  std::vector<Parameter> parameters;
  /// "ESC &a" and the like, for messages.
  std::string name() const;
};

/// The error for a command the model does not carry out: "unsupported PCL
/// command ESC &a+4Q".
PclError unsupported_command(const EscapeSequence& sequence, const Parameter& parameter);

/// Reads the sequence whose ESC stands at offset.
std::variant<EscapeSequence, PclError> read_escape_sequence(const std::string& job, std::size_t offset);

}  // namespace kesto::pcl
