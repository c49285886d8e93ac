// SPDX-License-Identifier: MIT
// A block with CR LF line ends has a CR every few dozen bytes, and a call
// to find each and another to move its line down cost more than the line.
// Here the bytes move down 16 at a time while they are tested for a CR.
// Invariants of drop_cr_before_lf and move_to_cr:
//   - [text, text + out) holds the bytes delivered so far, [text + in,
//     text + n) those still to look at, and out <= in: the bytes between
//     are spent (moved down already, or dropped CRs);
//   - 16 bytes are stored at out only after the 16 at in were loaded, and
//     only when every one of them is delivered or out + 16 <= in: a store
//     reaches no byte that is still to be read.
// Without SSE2 the plain byte loop does the same; tests/text_input_test.cc
// and fuzz/text_input_fuzz.cc hold the reader to a translation written out
// byte by byte.
#include "printers/cr_lf.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kesto {
namespace {

// Moves the bytes from in down to out up to the next CR or the end; returns
// that CR's place (or n), with out moved on by as many bytes.
std::size_t move_to_cr(char* text, std::size_t& out, std::size_t in, std::size_t n) {
#if defined(__SSE2__)
  const __m128i crs = _mm_set1_epi8('\r');
  while (n - in >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + in));
    if (int flags = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, crs))) {
      std::size_t run = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(flags)));
      // Once 16 CRs are dropped, the bytes past the run land on spent ones.
      if (in - out >= 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + out), bytes);
      else
        std::memmove(text + out, text + in, run);
      out += run;
      return in + run;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + out), bytes);
    out += 16;
    in += 16;
  }
#endif
  while (in < n && text[in] != '\r') text[out++] = text[in++];
  return in;
}

}  // namespace

std::size_t drop_cr_before_lf(char* text, std::size_t n) {
  // Most files hold no CR at all: one search settles them.
  const void* first = std::memchr(text, '\r', n);
  if (first == nullptr) return n;
  std::size_t out = static_cast<std::size_t>(static_cast<const char*>(first) - text);
  std::size_t in = out;
  while (in < n) {
    // text[in] is a CR.
    bool lf_follows = in + 1 < n && text[in + 1] == '\n';
    if (!lf_follows) text[out++] = '\r';
    in = move_to_cr(text, out, in + 1, n);
  }
  return out;
}

}  // namespace kesto
