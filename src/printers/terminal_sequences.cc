// SPDX-License-Identifier: MIT
// See terminal_sequences.h.
#include "printers/terminal_sequences.h"

#include <algorithm>
#include <cstring>

namespace kesto {
namespace {

// A value past this says nothing more to kesto; it stops growing here.
constexpr uint32_t largest_value = 100000;

}  // namespace

EscapeKind escape_kind(const char* text, const char* end, bool more, Encoding encoding) {
  const auto have = static_cast<std::size_t>(end - text);
  if (have < 2) return more ? EscapeKind::undecided : EscapeKind::other;
  if (text[1] == '[') return EscapeKind::terminal;
  const char* const window = text + longest_escape_look;
  const char* const stop = have < longest_escape_look ? end : window;
  std::size_t matched = 1;  // bytes of the universal exit
  const char* p = text + 1;
  while (p < stop) {
    const auto b = static_cast<unsigned char>(*p);
    if (encoding == Encoding::utf8 && (b == 0x0e || b == 0x0f || b >= 0x80)) {
      ++p;
      continue;
    }
    if (b == 0x1b) {
      if (p + 1 >= end) break;
      if (p[1] != '[') return EscapeKind::other;
      // The terminal sequence that the text printer drops, read as it reads it.
      TerminalSequence dropped;
      dropped.start();
      for (p += 2; p < stop;) {
        const TerminalSequence::Step step = dropped.read(static_cast<unsigned char>(*p));
        if (step == TerminalSequence::Step::broken) break;
        ++p;
        if (step == TerminalSequence::Step::ended) break;
      }
      continue;
    }
    if (static_cast<char>(b) != universal_exit[matched]) return EscapeKind::other;
    if (++matched == universal_exit_size) return EscapeKind::universal_exit;
    ++p;
  }
  if (p >= window) return EscapeKind::universal_exit;
  return more ? EscapeKind::undecided : EscapeKind::other;
}

void TerminalSequence::start() {
  const TerminalStyle style = style_;
  *this = {};
  style_ = next_ = style;
  active_ = true;
}

TerminalSequence::Step TerminalSequence::read(unsigned char byte) {
  if (byte >= 0x30 && byte <= 0x3f) {
    parameter_byte(byte);
    return Step::goes_on;
  }
  if (byte >= 0x20 && byte <= 0x2f) {
    rendition_ = false;  // an intermediate byte makes it another function
    return Step::goes_on;
  }
  active_ = false;
  if (byte < 0x40 || byte > 0x7e) return Step::broken;
  if (rendition_ && byte == 'm') {
    end_parameter();
    style_ = next_;
  }
  return Step::ended;
}

void TerminalSequence::parameter_byte(unsigned char byte) {
  if (byte <= '9') {
    value_ = std::min(value_ * 10 + (byte - '0'), largest_value);
  } else if (byte == ':') {
    if (part_ == 0) main_ = value_;
    if (part_ == 1) sub_ = value_;
    ++part_;
    value_ = 0;
  } else if (byte == ';') {
    end_parameter();
  } else {
    rendition_ = false;  // a private marker, < = > ?
  }
}

void TerminalSequence::end_parameter() {
  if (part_ == 0) main_ = value_;
  if (part_ == 1) sub_ = value_;
  apply(main_, part_ > 0, sub_);
  value_ = main_ = sub_ = 0;
  part_ = 0;
}

// An empty parameter is 0, as the standard has it.
void TerminalSequence::apply(uint32_t value, bool has_sub, uint32_t sub) {
  if (colour_left_ > 0) {
    --colour_left_;
    return;
  }
  if (colour_) {
    colour_ = false;
    colour_left_ = value == 5 ? 1 : value == 2 ? 3 : 0;
    return;
  }
  switch (value) {
    case 0: next_ = {}; break;
    case 1: next_.bold = true; break;
    case 22: next_.bold = false; break;
    case 4: next_.underline = !has_sub || sub != 0; break;
    case 24: next_.underline = false; break;
    // A colour in sub-parameters (38:5:n) is one parameter.
    case 38:
    case 48:
    case 58: colour_ = !has_sub; break;
    default: break;
  }
}

}  // namespace kesto
