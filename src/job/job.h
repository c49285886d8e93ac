// Everything one print job holds, made by run_job and passed by reference.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "job/output_stream.h"
#include "job/settings.h"

namespace kesto {

/// Where the layout stands within the current file.
struct SheetState {
  int16_t line_no = 0;  ///< line ends counted in the current half
  int16_t page_no = 1;  ///< the half's number in the file: odd left, even right
  bool right_half = false;
};

/// Where the program's messages go: standard output and standard error,
/// or whatever a test puts in their place.
struct Console {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

/// The date and time texts of the stamps, kept while the clock shows the
/// same second: a listing closes a half every few thousand bytes.
struct StampTexts {
  bool filled = false;
  std::optional<int64_t> second;
  std::string date, time;
};

struct Job {
  Settings settings;
  SheetState sheet;
  OutputStream out;
  std::string full_path;
  std::string file_name;
  bool new_file = false;
  int16_t tab_x = 0;  ///< left edge of the index tab, in dots
  /// The moment every stamp shows, when reproducible output was asked for
  /// (SOURCE_DATE_EPOCH); otherwise the clock is read for each stamp.
  std::optional<int64_t> fixed_time;
  StampTexts stamp;
  Console console;
};

}  // namespace kesto
