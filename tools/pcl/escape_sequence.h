// SPDX-License-Identifier: MIT
// The syntax of PCL escape sequences, read a byte at a time as a printer
// reads them: ESC and one character, or ESC, a parameter character, a
// group character and value/letter pairs, where a lower-case letter lets
// the sequence go on and an upper-case one ends it. Some commands carry
// binary data, as many bytes as their value says, right after their letter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
  bool last = false;       ///< its letter was upper case: the sequence ends with it
};

/// What is known of a sequence from its first bytes.
struct EscapeSequence {
  std::size_t offset = 0;  ///< of the ESC
  char kind = 0;           ///< the character after ESC: 'E', '=', '&', '*', '(' ...
  char group = 0;          ///< for parameterized sequences, 0 when there is none
  /// "ESC &a" and the like, for messages.
  std::string name() const;
};

/// The error for a command the model does not carry out: "unsupported PCL
/// command ESC &a+4Q".
PclError unsupported_command(const EscapeSequence& sequence, const Parameter& parameter);

/// What one byte of the job completes.
enum class Scanned {
  text,           ///< a byte outside any sequence: a character or a control code
  pending,        ///< a byte inside a sequence that completes nothing yet
  two_character,  ///< ESC and one character: sequence() tells which
  begins,         ///< a parameterized sequence's head is known
  parameter,      ///< parameter() is complete; a data command says so with expect_data
  malformed,      ///< fault() says why; the sequence is dropped
};

/// The escape sequences of a job, a byte at a time. Binary data is not fed
/// through here: once expect_data was called the caller hands the next
/// data_left() bytes on itself and then calls data_done.
class SequenceScanner {
 public:
  Scanned next(unsigned char byte, std::size_t offset);
  bool in_data() const { return data_left_ > 0; }
  std::size_t data_left() const { return data_left_; }
  /// The parameter just scanned is followed by count bytes of data.
  void expect_data(std::size_t count);
  void data_taken(std::size_t count);
  /// Outside any sequence: the job may end here.
  bool at_rest() const { return state_ == State::ground && data_left_ == 0; }
  /// The byte is to be fed again: the one after a parameter character
  /// that opens the first value field, and one that broke a sequence,
  /// which a printer reads again as text (or as the ESC of the next one).
  bool reread() const { return reread_; }
  const EscapeSequence& sequence() const { return sequence_; }
  const Parameter& parameter() const { return parameter_; }
  const PclError& fault() const { return fault_; }
  /// The error for a job that ends here, inside a sequence or its data.
  PclError unfinished() const;

 private:
  enum class State { ground, escape, group, value, digits, fraction };
  Scanned escape_byte(unsigned char byte, std::size_t offset);
  Scanned value_byte(unsigned char byte, std::size_t offset);
  Scanned letter(unsigned char byte);
  Scanned malformed(std::size_t offset, std::string message);
  void start_value();

  State state_ = State::ground;
  EscapeSequence sequence_;
  Parameter parameter_;
  PclError fault_;
  bool reread_ = false;
  bool has_sign_ = false;
  bool negative_ = false;
  std::size_t value_offset_ = 0;
  int64_t whole_ = 0;
  int64_t fraction_ = 0;
  int64_t scale_ = 0;
  std::size_t data_left_ = 0;
};

}  // namespace kesto::pcl
