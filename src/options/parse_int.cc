// SPDX-License-Identifier: MIT
// Numbers in options: blanks first, an optional '-', then decimal, octal
// after a leading 0, or hexadecimal after 0x. The value wraps in 16 bits;
// whether the number as typed fits is told beside it.
#include "options/parse_options.h"

namespace kesto {
namespace {

int digit_value(char c, int base) {
  int v;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  else
    return -1;
  return v < base ? v : -1;
}

// Any magnitude past this one is too large for 16 bits, so counting stops
// there and a run of digits of any length cannot overflow.
constexpr long magnitude_cap = 65536;

}  // namespace

ParsedInt parse_int(const char*& p) {
  while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  int base = 10;
  if (*p == '0') {
    ++p;
    base = 8;
    if (*p == 'x' || *p == 'X') {
      ++p;
      base = 16;
    }
  }
  uint16_t value = 0;  // unsigned, so that the wrap is defined
  long magnitude = 0;
  for (int d; (d = digit_value(*p, base)) >= 0; ++p) {
    value = static_cast<uint16_t>(value * base + d);
    if (magnitude < magnitude_cap) magnitude = magnitude * base + d;
  }
  if (negative) value = static_cast<uint16_t>(0u - value);
  bool fits = negative ? magnitude <= 32768 : magnitude <= 32767;
  return {static_cast<int16_t>(value), fits};
}

}  // namespace kesto
