// SPDX-License-Identifier: MIT
// Text put in Normalization Form C one segment at a time, as a -u listing
// reads it: a segment is a character and the ones after it that may
// compose with it or be reordered against it (continues_segment), so that
// a letter followed by combining accents becomes the precomposed letter
// wherever one exists (e + U+0301 is U+00E9).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kesto {

/// The longest segment taken whole: the stream-safe text format allows 30
/// marks after a starter; a longer run of marks starts a new segment there.
inline constexpr std::size_t segment_limit = 32;

/// A segment in NFC: its characters, in order.
struct NfcSegment {
  /// Every character of a segment decomposes into at most 4.
  std::array<char32_t, 4 * segment_limit> characters;
  std::size_t count = 0;
  std::span<const char32_t> view() const { return {characters.data(), count}; }
};

/// The NFC form of a segment's characters (at most segment_limit of them):
/// decomposed, put in canonical order and composed again.
void normalize_segment(std::span<const char32_t> segment, NfcSegment& out);
/// The same without the shortcut for one character that is its own NFC:
/// every step, every time.
void normalize_segment_fully(std::span<const char32_t> segment, NfcSegment& out);

/// Reads the segment at the front of UTF-8 text (bytes as decode_utf8 reads
/// them) into out, in NFC; returns the bytes it took. 0 when the end of the
/// text may cut the segment and more is to come (the next block completes
/// it). p < end.
std::size_t read_nfc_segment(const unsigned char* p, const unsigned char* end, bool more, NfcSegment& out);

}  // namespace kesto
