// SPDX-License-Identifier: MIT
// The footer stamp: file name, date and time, and page or sheet number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/output_stream.h"
#include "base/settings.h"
#include "base/soft_fonts.h"
#include "sheet/stamp_clock.h"

namespace kesto {

/// The file being printed, as the stamps and tabs name it.
struct FileNames {
  std::string full_path;  ///< the path as the search yielded it
  std::string file_name;  ///< the name alone
};

/// The name the stamp shows: the file name, or with index tabs the full
/// path; a long one is shortened so that one column of its field stays
/// blank before what follows it. Counted in characters (with -u, UTF-8
/// ones). Control characters in it are written as '?'.
std::string footer_name(const Settings& settings, const FileNames& file);

/// The stamps' bytes as far as they stay the same from one to the next:
/// those up to and with the padded name, made once a file, and those of
/// the date and time, made again only when the clock's texts change. A
/// listing writes a stamp every few thousand bytes. Used with one clock.
struct StampBytes {
  std::string name;          ///< the file name or path, before it is fitted to its field
  std::size_t field = 0;     ///< the name field's width, in columns
  std::string head;          ///< up to and with the name's padding
  std::string when;          ///< the date and time with what stands around them
  uint64_t when_from = 0;    ///< the number of the clock's texts it was made from
  int64_t widest_number = 0;  ///< the largest page (or sheet) number that fits beside them
  /// With -u, the job's soft fonts, which the name prints in; the layout
  /// downloads its glyphs when the file starts.
  SoftFonts* fonts = nullptr;
};

/// Makes the head of the stamps of the file named file (nothing with -x).
void start_stamps(StampBytes& stamp, const Settings& settings, const FileNames& file);

/// Writes the stamp of the half numbered page_no, being closed, or nothing:
/// nothing with -x, and with -v only a right half's stamp, for its sheet.
/// A number too wide for its place narrows the name field, so that the
/// stamp stays within its half or the sheet. The clock is read only for a
/// stamp that is written.
void print_footer(OutputStream& out, const Settings& settings, int64_t page_no, StampBytes& stamp,
                  StampClock& clock);
/// With -v (and without -x), the stamp of a file's last sheet when that
/// sheet ends with its left half, numbered page_no: every sheet has one.
void print_left_sheet_footer(OutputStream& out, const Settings& settings, int64_t page_no, StampBytes& stamp,
                             StampClock& clock);

}  // namespace kesto
