// SPDX-License-Identifier: MIT
// The job kesto must write, worked out the plainest way: one byte at a
// time, straight from the rules of the layout, with no buffers, no fast
// paths and none of kesto's own code. Tests and the whole-job fuzz target
// compare the real program with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/printer_characters.h"
#include "base/settings.h"

namespace kesto::testing {

/// A file as the job meets it, in the order it is printed.
struct ReferenceFile {
  std::string full_path;
  std::string file_name;
  std::string content;                      ///< raw bytes, as on disk
  bool opens = true;                        ///< false: it cannot be opened
  std::optional<std::size_t> fails_after{};  ///< reading fails past this many bytes
  /// With -e (Settings::highlight), the bytes of each line that the test's
  /// fake module styles (its 'B' bold, its 'I' italic); 0: the file has no
  /// language and prints plain.
  std::size_t styled_bytes = 0;
};

/// The date and time texts of the next stamp written, as "%2d/%02d/%4d"
/// and "%2d:%02d".
struct ReferenceStamp {
  std::string date, time;
};

/// Whether kesto refuses the option values and opens no output: a tab
/// spacing of 0, a print length that cannot be laid out on the paper, a
/// first tab place other than 0 to 6 or -1, an output without a name.
bool reference_refuses(const Settings& options);

/// Whether the job prints the file: it opens, and its first read gives a
/// byte or an error; an empty file prints nothing, not even its front-side
/// command.
bool reference_prints(const ReferenceFile& file);

/// The whole job for the option values (as the options set them, before
/// anything is derived) and the files; empty when they are refused.
std::string reference_job(const Settings& options, const std::vector<ReferenceFile>& files,
                          const std::function<ReferenceStamp()>& next_stamp);
/// The job the layout gives for the option values, refused or not: what a
/// printer would get if kesto did not refuse them.
std::string reference_layout(const Settings& options, const std::vector<ReferenceFile>& files,
                             const std::function<ReferenceStamp()>& next_stamp);

/// What the job holds of a text file's own text, in order: every character
/// of the resident sets (with utf8, in the symbol set and byte that print
/// it, a Ctrl-Z as '?'; else the byte, in the printer's PC-8) and every
/// control byte as it is, but TAB, LF and FF, which the layout turns into
/// blanks, line ends and halves, and terminal sequences, which print
/// nothing; a universal exit's ESC is '?' with utf8. Not the characters of
/// soft fonts (but those that print as '?' or blanks), nor with utf8 SO and
/// SI. The file is read in text mode; with utf8 its byte-order mark is
/// dropped.
std::vector<PrinterCharacter> reference_text(const std::string& raw, bool utf8);

/// The stamp texts of a moment in seconds since 1970, in UTC.
ReferenceStamp reference_stamp(int64_t seconds);

}  // namespace kesto::testing
