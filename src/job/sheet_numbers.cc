// SPDX-License-Identifier: MIT
// See sheet_numbers.h.
#include "job/sheet_numbers.h"

#include "options/parse_options.h"

namespace kesto {
namespace {

// A number that parse_int reads whole and that names a sheet.
std::optional<int64_t> sheet_number(const char*& p) {
  const char* start = p;
  ParsedInt n = parse_int(p);
  if (p == start || !n.fits || n.value < 1) return std::nullopt;
  return n.value;
}

}  // namespace

std::optional<SheetRange> read_sheet_numbers(const char* text) {
  if (text == nullptr) return SheetRange{};
  const char* p = text;
  std::optional<int64_t> first = sheet_number(p);
  if (!first) return std::nullopt;
  if (*p == '\0') return SheetRange{*first, *first};
  if (*p++ != '-') return std::nullopt;
  if (*p == '\0') return SheetRange{*first, SheetRange{}.last};
  std::optional<int64_t> last = sheet_number(p);
  if (!last || *p != '\0' || *last < *first) return std::nullopt;
  return SheetRange{*first, *last};
}

}  // namespace kesto
