// SPDX-License-Identifier: MIT
// The text printer's inner loop: finding where a run of ordinary bytes
// ends, and copying the run on the way, many bytes a step.
//
// A run ends at TAB, LF, FF, CR, BS, Ctrl-Z (which prints as a glyph of
// its own) or ESC (whose sequence the printer reads: a terminal one never
// reaches the printer); with -u (Encoding::utf8) at every byte that is not
// printable ASCII: below 0x20, DEL, and 0x80 and up.
// ends_run says which, once; each kernel's mask flags the same bytes (the
// tests hold every kernel to ends_run), so a byte the printer comes to
// stop at goes into ends_run and each mask.
//
// Every copy_run below keeps one contract (the byte loop in
// tests/special_scan_test.cc states it byte by byte):
//   n = copy_run(dest, text, limit, readable)
//   - n is the length of the run of ordinary bytes at text, cut at limit:
//     text[n] ends the run, or n == limit. dest[0, n) receives text[0, n).
//   - limit is the room left on the printed line (the wrap point, worked
//     out from the column, never scanned for), at most readable and at
//     most max_run_limit (96): the printer asks for one line of a half at
//     most, 81 columns.
//   - text[0, readable) is what is left of the block. Loads read only those
//     bytes, never one past them: a block needs no padding. With fewer
//     than scan_window of them the vector kernels leave the run to the
//     word-sized one.
//   - Stores reach up to dest + limit + copy_slack; the bytes past n are
//     left for the caller's later writes to cover. The caller's buffer
//     needs that much room.
//   - Neither text nor dest needs any alignment.
// A vector kernel copies and tests the whole window of 96 bytes at once,
// without a test of its own: a line then costs one decision.
//
// There are three kernels, each a loop of its own in the printer
// (ScanKernel names them): the word-sized one runs everywhere; on x86-64
// the SSE2 one is the baseline and the AVX2 one is chosen at run time
// where the processor has it (fastest_scan); not on Windows, whose
// compilers do not align the stack for spilled 32-byte registers.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/utf8.h"

#if defined(__x86_64__) && defined(__SSE2__)
#define KESTO_SSE2_SCAN 1
#include <emmintrin.h>
#if !defined(_WIN32)
#define KESTO_AVX2_SCAN 1
#include <immintrin.h>
#endif
#endif

namespace kesto {

/// The bytes a vector kernel tests at once, before it looks at the result.
inline constexpr std::size_t scan_window = 96;
/// The longest run a copy_run is asked for: the window holds it whole.
inline constexpr std::size_t max_run_limit = scan_window;
/// Stores of a copy_run reach this far past its limit.
inline constexpr std::size_t copy_slack = scan_window;

/// Whether a byte ends a run of ordinary ones.
template <Encoding encoding>
constexpr bool ends_run(char c) {
  auto b = static_cast<unsigned char>(c);
  if constexpr (encoding == Encoding::utf8) return b < 0x20 || b >= 0x7f;
  return b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == '\b' || b == 0x1a || b == 0x1b;
}

namespace scan_detail {

inline uint64_t load_word(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Sets the high bit of every byte of a little-endian word that may end a
// run: all that do, and a few more (those that a borrow or carry from a
// true one below reaches, and without -u the other bytes below ESC's 27 + 1),
// which the caller tests one by one: one bound for all seven costs less than
// tests for Ctrl-Z and ESC of their own, and text holds few other control
// bytes.
template <Encoding encoding>
uint64_t maybe_ends_run(uint64_t word) {
  constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  if constexpr (encoding == Encoding::utf8) return ((word - 0x20 * ones) | (word + ones)) & highs;
  return (word - 28 * ones) & ~word & highs;
}

}  // namespace scan_detail

/// The portable kernel: 8 bytes a step, tested with word arithmetic.
struct WordScan {
  template <Encoding encoding>
  static std::size_t copy_run(char* dest, const char* text, std::size_t limit, std::size_t readable) {
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
      for (; n < limit && readable - n >= 8; n += 8) {
        uint64_t word = scan_detail::load_word(text + n);
        std::memcpy(dest + n, &word, sizeof word);
        for (uint64_t flags = scan_detail::maybe_ends_run<encoding>(word); flags != 0; flags &= flags - 1) {
          std::size_t at = n + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
          if (ends_run<encoding>(text[at])) return std::min(at, limit);
        }
      }
    }
    for (; n < limit && !ends_run<encoding>(text[n]); ++n) dest[n] = text[n];
    return std::min(n, limit);
  }
};

namespace scan_detail {

// The window, for any set of vectors: Vectors copies 32 or 64 bytes and
// returns the mask of those that end a run.
template <class Vectors, Encoding encoding>
inline std::size_t copy_run_in_vectors(char* dest, const char* text, std::size_t limit, std::size_t readable) {
  if (readable < scan_window) return WordScan::copy_run<encoding>(dest, text, limit, readable);
  uint64_t first = Vectors::template copy_64<encoding>(dest, text);
  // The bit past the window stops the count there when the window holds
  // no end of the run; the limit, at most the window, cuts it.
  uint64_t rest = Vectors::template copy_32<encoding>(dest + 64, text + 64) | uint64_t{1} << 32;
  std::size_t n = static_cast<std::size_t>(first != 0 ? std::countr_zero(first) : 64 + std::countr_zero(rest));
  if (n < limit) [[likely]]
    return n;
  // A branch, not the minimum that the compiler would make a conditional
  // move of: most runs end before the wrap point, and a predicted branch
  // keeps the limit off the path from one run's count to the next run's
  // loads (a listing of short runs takes a tenth longer without it).
  asm volatile("");
  return limit;
}

#if KESTO_SSE2_SCAN
// SSE2 has no byte shuffle: five of the seven bytes are those from 8 to 13
// but 11, and Ctrl-Z and ESC are compared on their own.
template <Encoding encoding>
[[gnu::always_inline]] inline uint32_t ends_run_mask(__m128i v) {
  if constexpr (encoding == Encoding::utf8) {
    // Signed, the bytes from 0x80 up lie below 0x20 too.
    __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7f)))));
  }
  __m128i from_8 = _mm_sub_epi8(v, _mm_set1_epi8(8));
  __m128i up_to_13 = _mm_cmpeq_epi8(_mm_min_epu8(from_8, _mm_set1_epi8(5)), from_8);
  __m128i vertical_tab = _mm_cmpeq_epi8(v, _mm_set1_epi8(11));
  __m128i ctrl_z_or_escape = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x1a)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x1b)));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(vertical_tab, up_to_13), ctrl_z_or_escape)));
}

template <Encoding encoding>
[[gnu::always_inline]] inline uint32_t copy_16(char* dest, const char* text) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), v);
  return ends_run_mask<encoding>(v);
}

struct Sse2Vectors {
  template <Encoding encoding>
  [[gnu::always_inline]] static uint64_t copy_32(char* dest, const char* text) {
    return copy_16<encoding>(dest, text) | copy_16<encoding>(dest + 16, text + 16) << 16;
  }
  template <Encoding encoding>
  [[gnu::always_inline]] static uint64_t copy_64(char* dest, const char* text) {
    return copy_32<encoding>(dest, text) | copy_32<encoding>(dest + 32, text + 32) << 32;
  }
};
#endif

#if KESTO_AVX2_SCAN
// A byte ends a run without -u when the table, looked up by its low four
// bits, gives it back (ESC, 0x1b, at 11: VT there is not given back; from
// 0x80 up the lookup gives 0, which no such byte is), or it is Ctrl-Z.
template <Encoding encoding>
[[gnu::target("avx2")]] inline uint32_t ends_run_mask(__m256i v) {
  if constexpr (encoding == Encoding::utf8) {
    __m256i low = _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), v);
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(low, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7f)))));
  }
  const __m256i table = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 8, 9, 10, 0x1b, 12, 13, -1, -1,  //
                                         -1, -1, -1, -1, -1, -1, -1, -1, 8, 9, 10, 0x1b, 12, 13, -1, -1);
  __m256i six = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v);
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(six, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x1a)))));
}

struct Avx2Vectors {
  template <Encoding encoding>
  [[gnu::target("avx2")]] static uint64_t copy_32(char* dest, const char* text) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), v);
    return ends_run_mask<encoding>(v);
  }
  template <Encoding encoding>
  [[gnu::target("avx2")]] static uint64_t copy_64(char* dest, const char* text) {
    return copy_32<encoding>(dest, text) | copy_32<encoding>(dest + 32, text + 32) << 32;
  }
};
#endif

}  // namespace scan_detail

#if KESTO_SSE2_SCAN
struct Sse2Scan {
  template <Encoding encoding>
  static std::size_t copy_run(char* dest, const char* text, std::size_t limit, std::size_t readable) {
    return scan_detail::copy_run_in_vectors<scan_detail::Sse2Vectors, encoding>(dest, text, limit, readable);
  }
};
#endif

#if KESTO_AVX2_SCAN
/// Only for a caller compiled for AVX2 that inlines it (gnu::flatten), or
/// after fastest_scan said so.
struct Avx2Scan {
  template <Encoding encoding>
  [[gnu::target("avx2"), gnu::flatten]] static std::size_t copy_run(char* dest, const char* text, std::size_t limit,
                                                      std::size_t readable) {
    return scan_detail::copy_run_in_vectors<scan_detail::Avx2Vectors, encoding>(dest, text, limit, readable);
  }
};
#endif

/// The kernels, each the loop the printer runs with it: WordScan, Sse2Scan
/// and Avx2Scan.
enum class ScanKernel : uint8_t { words, sse2, avx2 };

/// The fastest kernel this processor runs.
ScanKernel fastest_scan();
/// Whether this build and processor run a kernel.
bool scan_available(ScanKernel kernel);
/// copy_run of the kernel, not inlined: for the tests.
std::size_t copy_run_with(ScanKernel kernel, Encoding encoding, char* dest, const char* text, std::size_t limit,
                          std::size_t readable);

}  // namespace kesto
