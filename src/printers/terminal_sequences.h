// SPDX-License-Identifier: MIT
// A text file's own escape sequences as the text printer reads them.
// Terminal sequences (ESC [ parameters, intermediates, a final byte, as in
// coloured logs and `git log --color`) never reach the printer, which
// would print their parameters: of them bold and underline and their
// resets become the printer's own, the rest prints nothing. The universal
// exit (ESC %-12345X), which would hand the job to PJL, prints as text.
// Every other sequence reaches the printer as it always has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/utf8.h"

namespace kesto {

/// What an ESC of the text starts, told by the bytes after it.
enum class EscapeKind : uint8_t {
  undecided,       ///< the block ends before the bytes that tell: wait for more
  terminal,        ///< ESC [, a terminal sequence
  universal_exit,  ///< ESC %-12345X
  other,           ///< any other: it passes as before
};

/// The universal exit, whose bytes must never reach the printer from a file.
inline constexpr char universal_exit[] = "\033%-12345X";
inline constexpr std::size_t universal_exit_size = sizeof universal_exit - 1;

/// The most bytes from an ESC that escape_kind looks at: the universal
/// exit with what kesto drops between its bytes.
inline constexpr std::size_t longest_escape_look = 64;

/// What the ESC at text starts; more: the file may hold bytes past end.
/// An ESC is the universal exit's when the bytes after it, as the printer
/// would get them, spell the rest of it: kesto drops terminal sequences,
/// and with -u (Encoding::utf8) SO, SI and the characters that print
/// nothing (any from 0x80 up may be one), so an ESC that passed would meet
/// what comes after them. Bytes that may still spell it as far as
/// longest_escape_look are taken as the universal exit too: shown as text,
/// which is safe.
EscapeKind escape_kind(const char* text, const char* end, bool more, Encoding encoding);

/// Bold and underline as a file's terminal sequences leave them.
struct TerminalStyle {
  bool bold = false;
  bool underline = false;
  bool operator==(const TerminalStyle&) const = default;
};

/// A terminal sequence read a byte at a time, so that a block's end may cut
/// it anywhere: parameter bytes (0x30-0x3F), intermediate bytes
/// (0x20-0x2F) and the final byte (0x40-0x7E) that ends it. Only a select
/// graphic rendition (final 'm', no private marker, no intermediate)
/// changes the style: 1 bold, 22 not bold, 4 underlined (4:0 not), 24 not,
/// 0 or nothing neither; the colours' own parameters (38;5;n, 38;2;r;g;b,
/// and 48 and 58 alike) are passed over.
class TerminalSequence {
 public:
  enum class Step : uint8_t {
    goes_on,  ///< the byte is part of the sequence
    ended,    ///< the byte ended it
    broken,   ///< the byte cannot be part of one: the sequence ends unread before it
  };

  /// After ESC [.
  void start();
  bool active() const { return active_; }
  Step read(unsigned char byte);
  /// The style the sequences read so far leave.
  TerminalStyle style() const { return style_; }

 private:
  void parameter_byte(unsigned char byte);
  void end_parameter();
  void apply(uint32_t value, bool has_sub, uint32_t sub);

  TerminalStyle style_;
  TerminalStyle next_;  ///< what the sequence being read sets, if it is one that does
  bool active_ = false;
  bool rendition_ = true;  ///< it may still be a select graphic rendition
  uint32_t value_ = 0;     ///< of the parameter part being read
  uint32_t main_ = 0;      ///< the parameter's value, before any ':'
  uint32_t sub_ = 0;       ///< its first sub-parameter
  int part_ = 0;           ///< of the parameter: 0 the value, then the sub-parameters
  bool colour_ = false;    ///< after 38, 48 or 58: the next value says how many follow
  int colour_left_ = 0;    ///< colour values still to pass over
};

}  // namespace kesto
