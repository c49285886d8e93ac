// SPDX-License-Identifier: MIT
// A text file as lines with their style changes (-e), for a printer step
// that works a line at a time: read ahead through the file's text mode
// (CR LF as LF, Ctrl-Z ends it) into a buffer of its own, so that memory
// stays the same however long the file or its lines are.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "printers/highlighter.h"
#include "printers/text_input.h"

namespace kesto {

class StyledLines {
 public:
  /// The highlighter's file must have been started.
  StyledLines(TextInput& input, Highlighter& highlighter);

  /// A line, or a piece of a long one. A line of up to line_cap() bytes
  /// comes whole, with its LF; a longer one in pieces of line_cap() bytes
  /// or more, the first with the changes of its first line_cap() bytes,
  /// the others with none (they print regular).
  struct Piece {
    std::string_view bytes;               ///< empty at the end of the file
    std::span<const StyleChange> styles;  ///< offsets from the piece's first byte
    bool ends_line = true;                ///< the line ends with this piece
  };
  /// The next piece; valid until the next call.
  Piece next();
  /// The printer left the last count bytes of a piece that does not end
  /// its line (a sequence that the piece's end cuts, at most a segment of
  /// marks, nfc.h):
  /// they come again at the start of the next piece, so that the sequence
  /// is read whole.
  void keep(std::size_t count) {
    begin_ -= count;
    kept_ = count;
  }

 private:
  Piece line_up_to(std::size_t end, bool ends_line);
  void refill();

  TextInput& input_;
  Highlighter& highlighter_;
  std::size_t cap_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  /// The buffer past its first byte, which holds the byte before the
  /// bytes kept: a piece's first byte always has the file's byte before
  /// it at bytes[-1] (NUL at the start), where a mark finds what it
  /// composes with.
  char* data_;
  std::size_t begin_ = 0, end_ = 0;
  std::size_t kept_ = 0;  ///< of the last piece: the next one must hold more
  bool at_end_ = false;
  bool inside_line_ = false;  ///< the last piece was not its line's last
};

}  // namespace kesto
