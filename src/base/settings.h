// SPDX-License-Identifier: MIT
// The settings of one run: the option values and what is derived from them.
#pragma once

#include <cstdint>

#include "base/utf8.h"

namespace kesto {

/// Keeps the low 16 bits of a value as a signed number: all settings
/// arithmetic is 16-bit two's complement, and this is where it wraps.
constexpr int16_t wrap16(int value) { return static_cast<int16_t>(value); }

struct Settings {
  // Option values, in the order of the option table. Flags hold 0 or 1.
  int16_t no_stamp = 0;
  int16_t screen_mode = 0;
  int16_t no_divider = 0;
  int16_t tab_size = 8;
  int16_t print_length = 62;
  int16_t ibm_mode = 0;
  int16_t duplex = 0;
  int16_t paper_bin = 0;
  int16_t a4_paper = 0;
  int16_t utf8 = 0;  ///< the files' text and names are UTF-8
  int16_t line_numbers = 0;  ///< a text file's lines are numbered
  /// -e: null is off; "" takes each file's language from its name or first
  /// line; else it names the language of every file. Refers into the text
  /// that set it.
  const char* highlight = nullptr;
  int16_t combine = 0;
  int16_t tab_start = -1;
  const char* tab_name = nullptr;  ///< refers into the text that set it
  const char* output_name = "PRN";
  int16_t copies = 1;  ///< the printer makes them: each sheet, in duplex each leaf, this many times
  const char* sheet_range = nullptr;  ///< -r as given: FIRST, FIRST- or FIRST-LAST
  int16_t count_only = 0;  ///< the job is made and counted, and sent nowhere
  const char* queue_name = nullptr;  ///< the spooler's queue; unset, lp's own choice
  const char* route_name = nullptr;  ///< "pcl" or "pdf" (any case) forces the printer's language

  // Derived once the options are read.
  int16_t lines_per_half = 60;
  int16_t max_column = 80;
};

inline Encoding text_encoding(const Settings& s) { return s.utf8 ? Encoding::utf8 : Encoding::bytes; }

/// Syntax highlighting (-e) is on.
inline bool highlighting(const Settings& s) { return s.highlight != nullptr; }

/// Index tabs are on when a start position of 0 or more was given.
inline bool tabs_enabled(const Settings& s) { return s.tab_start >= 0; }

}  // namespace kesto
