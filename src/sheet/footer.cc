// The footer stamp, one per half with the divider, one per sheet without.
#include "sheet/footer.h"

#include <cstdio>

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

void put_half_footer(OutputStream& out, const Settings& settings, int16_t page_no, const std::string& name,
                     const StampTexts& when) {
  put(out, '\r');
  put_row(out, settings.print_length);
  put(out, "File: ");
  put_padded(out, name, half_name_width, text_encoding(settings));
  put(out, when.date);
  put(out, ' ');
  put(out, when.time);
  put(out, " Page ");
  if (page_no >= 0 && page_no < 10) put(out, ' ');  // "%2d"
  put_int(out, page_no);
}

void put_sheet_footer(OutputStream& out, const Settings& settings, int16_t page_no, const std::string& name,
                      const StampTexts& when) {
  put_margins(out, areas::full_width);
  put_row(out, settings.print_length);
  put(out, "File: ");
  put_padded(out, name, sheet_name_width, text_encoding(settings));
  char number[16];
  int n = std::snprintf(number, sizeof number, "Page: %-3d", page_no / 2);
  put(out, number, static_cast<std::size_t>(n));
  put(out, ' ');
  put(out, when.date);
  put(out, ' ');
  put(out, when.time);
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

void print_footer(OutputStream& out, const Settings& settings, int16_t page_no, const std::string& name,
                  StampClock& clock) {
  if (settings.no_stamp) return;
  if (settings.no_divider && (page_no & 1)) return;
  const StampTexts& when = clock.now();
  if (!settings.no_divider)
    put_half_footer(out, settings, page_no, name, when);
  else
    put_sheet_footer(out, settings, page_no, name, when);
}

void print_left_sheet_footer(OutputStream& out, const Settings& settings, int16_t page_no, const std::string& name,
                             StampClock& clock) {
  if (settings.no_stamp || !settings.no_divider) return;
  // The sheet's number is that of its right half, which stayed empty.
  put_sheet_footer(out, settings, wrap16(page_no + 1), name, clock.now());
}

}  // namespace kesto
