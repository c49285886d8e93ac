// SPDX-License-Identifier: MIT
// The sheets that -r asks for, read from its text.
#pragma once

#include <optional>

#include "sheet/sheet_range.h"

namespace kesto {

/// The most a sheet number of -r may be: numbers are read as every option
/// reads them, in 16 bits.
inline constexpr int64_t highest_sheet_number = 32767;

/// FIRST (that sheet alone), FIRST- (from it to the job's end) or
/// FIRST-LAST, each a number as the options take one (decimal, 0 octal, 0x
/// hexadecimal), from 1 to 32767, FIRST no more than LAST. Nothing for any
/// other text.
std::optional<SheetRange> read_sheet_numbers(const char* text);

}  // namespace kesto
