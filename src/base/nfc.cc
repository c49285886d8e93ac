// SPDX-License-Identifier: MIT
// Normalization Form C of one segment; see nfc.h. The steps are the
// standard's: full canonical decomposition, the marks sorted by combining
// class (stably), then canonical composition, where a mark composes with
// the last starter unless a character between them blocks it.
#include "base/nfc.h"

#include <algorithm>

#include "base/character_table.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace kesto {
namespace {

void decompose(char32_t c, NfcSegment& out) {
  CanonicalPair pair = canonical_decomposition(c);
  if (pair.first == 0) {
    if (out.count < out.characters.size()) out.characters[out.count++] = c;
    return;
  }
  decompose(pair.first, out);
  if (pair.second != 0) decompose(pair.second, out);
}

// Each run of marks sorted by class; a starter (class 0) stays in place.
void put_in_canonical_order(NfcSegment& s) {
  auto* begin = s.characters.data();
  auto* end = begin + s.count;
  for (auto* run = begin; run < end;) {
    if (combining_class(*run) == 0) {
      ++run;
      continue;
    }
    auto* run_end = std::find_if(run, end, [](char32_t c) { return combining_class(c) == 0; });
    std::stable_sort(run, run_end, [](char32_t a, char32_t b) { return combining_class(a) < combining_class(b); });
    run = run_end;
  }
}

void compose_in_place(NfcSegment& s) {
  if (s.count == 0) return;
  std::size_t starter = 0, kept = 1;
  bool has_starter = combining_class(s.characters[0]) == 0;
  // The class of the last character kept; 256 when that is a mark that no
  // starter precedes.
  int last_class = has_starter ? 0 : 256;
  for (std::size_t i = 1; i < s.count; ++i) {
    char32_t c = s.characters[i];
    int c_class = combining_class(c);
    char32_t composite = has_starter ? compose(s.characters[starter], c) : 0;
    if (composite != 0 && (last_class < c_class || last_class == 0)) {
      s.characters[starter] = composite;
      continue;
    }
    if (c_class == 0) {
      starter = kept;
      has_starter = true;
    }
    last_class = c_class;
    s.characters[kept++] = c;
  }
  s.count = kept;
}

Decoded decode_at(const unsigned char* p, const unsigned char* end, bool more) {
  return *p < 0x80 ? Decoded{*p, 1} : decode_utf8(p, end, more);
}

// Most segments are one character that is its own NFC: a letter of
// Cyrillic or a CJK ideograph, and also a precomposed letter such as й.
bool own_nfc(char32_t c) {
  return c < table_planes_end ? bmp_properties(c).is_own_nfc() : canonical_decomposition(c).first == 0;
}

}  // namespace

void normalize_segment(std::span<const char32_t> segment, NfcSegment& out) {
  if (segment.size() == 1 && own_nfc(segment[0])) {
    out.characters[0] = segment[0];
    out.count = 1;
    return;
  }
  normalize_segment_fully(segment, out);
}

void normalize_segment_fully(std::span<const char32_t> segment, NfcSegment& out) {
  out.count = 0;
  for (char32_t c : segment.first(std::min(segment.size(), segment_limit))) decompose(c, out);
  put_in_canonical_order(out);
  compose_in_place(out);
}

std::size_t read_nfc_segment(const unsigned char* p, const unsigned char* end, bool more, NfcSegment& out) {
  std::array<char32_t, segment_limit> segment;
  std::size_t count = 0;
  const unsigned char* q = p;
  while (q < end && count < segment_limit) {
    Decoded d = decode_at(q, end, more);
    if (d.length == 0) return 0;  // the next block completes the sequence
    if (count > 0 && !continues_segment(d.character)) break;
    segment[count++] = d.character;
    q += d.length;
  }
  // At the end of the text a mark may still follow in the next block.
  if (q == end && more && count < segment_limit) return 0;
  normalize_segment({segment.data(), count}, out);
  return static_cast<std::size_t>(q - p);
}

}  // namespace kesto
