// SPDX-License-Identifier: MIT
// The footer stamp, one per half with the divider, one per sheet without.
// What stays the same from stamp to stamp is written once into StampBytes
// with the same writers, and copied from there.
#include "sheet/footer.h"

#include "base/pcl.h"

namespace kesto {
namespace {

constexpr std::size_t half_name_width = 48;
constexpr std::size_t sheet_name_width = 133;
// With index tabs a path of 48 characters or more is shown in 14.
constexpr std::size_t shorten_path_from = 48;
constexpr std::size_t short_path_width = 14;

// A name of more than longest characters keeps its first 3, "...", and as
// many of its last as make width in all: the end of a name tells the file,
// its start where it lies.
std::string fitted(const std::string& name, std::size_t longest, std::size_t width, Encoding encoding) {
  std::size_t characters = character_count(name, encoding);
  if (characters <= longest) return name;
  return name.substr(0, character_offset(name, encoding, 3)) + "..." +
         name.substr(character_offset(name, encoding, characters - (width - 6)));
}

void put_padded(OutputStream& out, const std::string& text, std::size_t width, Encoding encoding) {
  put_name(out, text, encoding);
  std::size_t characters = character_count(text, encoding);
  if (characters < width) put_repeated(out, ' ', static_cast<long>(width - characters));
}

// With the divider: "\r", the row, "File: " and the name in 48 columns, then
// the date, the time and " Page " before the number, "%2d".
std::string half_head(const Settings& settings, const std::string& name) {
  return prepared_bytes([&](OutputStream& out) {
    put(out, '\r');
    put_row(out, settings.print_length);
    put(out, "File: ");
    put_padded(out, name, half_name_width, text_encoding(settings));
  });
}

std::string half_when(const StampTexts& when) { return when.date + ' ' + when.time + " Page "; }

// Without it: the full width's margins, the row and the name in 133
// columns, then "Page: " and the sheet's number, "%-3d", then the date and
// the time.
std::string sheet_head(const Settings& settings, const std::string& name) {
  return prepared_bytes([&](OutputStream& out) {
    put_margins(out, areas::full_width);
    put_row(out, settings.print_length);
    put(out, "File: ");
    put_padded(out, name, sheet_name_width, text_encoding(settings));
    put(out, "Page: ");
  });
}

std::string sheet_when(const StampTexts& when) { return ' ' + when.date + ' ' + when.time; }

// The stamp's date and time as the clock shows them now.
const std::string& current_when(const Settings& settings, StampBytes& stamp, StampClock& clock) {
  const StampTexts& now = clock.now();
  if (now.number != stamp.when_from) {
    stamp.when_from = now.number;
    stamp.when = settings.no_divider ? sheet_when(now) : half_when(now);
  }
  return stamp.when;
}

void put_half_footer(OutputStream& out, const Settings& settings, int16_t page_no, StampBytes& stamp,
                     StampClock& clock) {
  put(out, stamp.head);
  put(out, current_when(settings, stamp, clock));
  if (page_no >= 0 && page_no < 10) put(out, ' ');
  put_int(out, page_no);
}

void put_sheet_footer(OutputStream& out, const Settings& settings, int16_t page_no, StampBytes& stamp,
                      StampClock& clock) {
  put(out, stamp.head);
  std::size_t length = put_int(out, page_no / 2);
  if (length < 3) put_repeated(out, ' ', static_cast<long>(3 - length));
  put(out, current_when(settings, stamp, clock));
}

}  // namespace

std::string footer_name(const Settings& settings, const FileNames& file) {
  Encoding encoding = text_encoding(settings);
  std::string name = file.file_name;
  if (tabs_enabled(settings)) name = fitted(file.full_path, shorten_path_from - 1, short_path_width, encoding);
  // A longer name would push the date, time and page number off the half.
  std::size_t width = settings.no_divider ? sheet_name_width : half_name_width;
  return fitted(name, width, width, encoding);
}

void start_stamps(StampBytes& stamp, const Settings& settings, const FileNames& file) {
  if (settings.no_stamp) return;
  std::string name = footer_name(settings, file);
  stamp.head = settings.no_divider ? sheet_head(settings, name) : half_head(settings, name);
}

void print_footer(OutputStream& out, const Settings& settings, int16_t page_no, StampBytes& stamp,
                  StampClock& clock) {
  if (settings.no_stamp) return;
  if (settings.no_divider && (page_no & 1)) return;
  if (!settings.no_divider)
    put_half_footer(out, settings, page_no, stamp, clock);
  else
    put_sheet_footer(out, settings, page_no, stamp, clock);
}

void print_left_sheet_footer(OutputStream& out, const Settings& settings, int16_t page_no, StampBytes& stamp,
                             StampClock& clock) {
  if (settings.no_stamp || !settings.no_divider) return;
  // The sheet's number is that of its right half, which stayed empty.
  put_sheet_footer(out, settings, wrap16(page_no + 1), stamp, clock);
}

}  // namespace kesto
