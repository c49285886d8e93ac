// SPDX-License-Identifier: MIT
// The footer stamp, one per half with the divider, one per sheet without.
// What stays the same from stamp to stamp is written once into StampBytes
// with the same writers, and copied from there.
#include "sheet/footer.h"

#include <algorithm>
#include <climits>

#include "base/pcl.h"

namespace kesto {
namespace {

constexpr std::size_t half_name_width = 48;
constexpr std::size_t sheet_name_width = 133;
// The columns a stamp may fill: its half's, or the full width's.
constexpr std::size_t columns_of(Area area) { return static_cast<std::size_t>(area.right - area.left + 1); }
constexpr std::size_t half_columns = columns_of(areas::left_half);
constexpr std::size_t sheet_columns = columns_of(areas::full_width);
constexpr std::string_view file_label = "File: ";
constexpr std::string_view sheet_label = "Page: ";
// The places a number takes at least: a page's "%2d", a sheet's "%-3d".
constexpr std::size_t page_places = 2;
constexpr std::size_t sheet_places = 3;
// Room for a shortened name: 3 characters, "...", one more, and the blank.
constexpr std::size_t narrowest_field = 8;

// A name of more than longest columns keeps its first 3, "...", and as
// many of its last as make longest in all: the end of a name tells the file,
// its start where it lies. It is cut only between characters, a letter and
// its marks being one, and a wide one two columns.
std::string fitted(const std::string& name, std::size_t longest, Encoding encoding, SoftFonts* fonts = nullptr) {
  std::vector<NamePiece> pieces = name_pieces(name, encoding, fonts);
  std::size_t columns = 0;
  for (const NamePiece& piece : pieces) columns += piece.columns;
  if (columns <= longest) return name;
  std::size_t head = 0, head_columns = 0;
  while (head + 1 < pieces.size() && head_columns + pieces[head].columns <= 3) head_columns += pieces[head++].columns;
  std::size_t tail = pieces.size() - 1, tail_columns = 0;
  while (tail > head && tail_columns + pieces[tail - 1].columns <= longest - 6) tail_columns += pieces[--tail].columns;
  return name.substr(0, pieces[head].offset) + "..." + name.substr(pieces[tail].offset);
}

// The name in a field of its own: its last column always stays blank, so
// that the name never runs into what follows.
void put_field(OutputStream& out, const std::string& name, std::size_t field, Encoding encoding, SoftFonts* fonts) {
  std::string shown = fitted(name, field - 1, encoding, fonts);
  put_name(out, shown, encoding, fonts);
  put_repeated(out, ' ', static_cast<long>(field - name_columns(shown, encoding, fonts)));
}

// With the divider: "\r", the row, "File: " and the name's field, then the
// date, the time and " Page " before the number, "%2d".
std::string half_head(const Settings& settings, const std::string& name, std::size_t field, SoftFonts* fonts) {
  return prepared_bytes([&](OutputStream& out) {
    put(out, '\r');
    put_row(out, settings.print_length);
    put(out, file_label);
    put_field(out, name, field, text_encoding(settings), fonts);
  });
}

std::string half_when(const StampTexts& when) { return when.date + ' ' + when.time + " Page "; }

// Without it: the full width's margins, the row and the name's field, then
// "Page: " and the sheet's number, "%-3d", then the date and the time.
std::string sheet_head(const Settings& settings, const std::string& name, std::size_t field, SoftFonts* fonts) {
  return prepared_bytes([&](OutputStream& out) {
    put_margins(out, areas::full_width);
    put_row(out, settings.print_length);
    put(out, file_label);
    put_field(out, name, field, text_encoding(settings), fonts);
    put(out, sheet_label);
  });
}

std::string sheet_when(const StampTexts& when) { return ' ' + when.date + ' ' + when.time; }

std::size_t name_width(const Settings& settings) { return settings.no_divider ? sheet_name_width : half_name_width; }

// With index tabs the path tells where the file lies.
const std::string& shown_name(const Settings& settings, const FileNames& file) {
  return tabs_enabled(settings) ? file.full_path : file.file_name;
}

std::size_t stamp_columns(const Settings& settings) { return settings.no_divider ? sheet_columns : half_columns; }

// What a stamp holds besides its name field and its number.
std::size_t fixed_columns(const Settings& settings, const StampBytes& stamp) {
  return file_label.size() + (settings.no_divider ? sheet_label.size() : 0) + stamp.when.size();
}

// The largest number that fits in the places the stamp leaves it, so that
// a stamp needs no more than a comparison to know that it fits.
void find_widest_number(StampBytes& stamp, const Settings& settings) {
  std::size_t used = fixed_columns(settings, stamp) + stamp.field;
  std::size_t places = stamp_columns(settings) > used ? stamp_columns(settings) - used : 0;
  stamp.widest_number = 0;
  for (std::size_t i = 0; i < places && stamp.widest_number <= (INT64_MAX - 9) / 10; ++i)
    stamp.widest_number = stamp.widest_number * 10 + 9;
}

void make_head(StampBytes& stamp, const Settings& settings, std::size_t field) {
  stamp.field = field;
  stamp.head =
      settings.no_divider ? sheet_head(settings, stamp.name, field, stamp.fonts)
                          : half_head(settings, stamp.name, field, stamp.fonts);
  find_widest_number(stamp, settings);
}

std::size_t decimal_places(int64_t number) {
  std::size_t places = 1;
  for (; number >= 10; number /= 10) ++places;
  return places;
}

// A number wider than its place narrows the name field by as much, so that
// the stamp still ends within its half or the sheet.
void make_room_for(StampBytes& stamp, const Settings& settings, int64_t number, std::size_t least_places) {
  if (number <= stamp.widest_number) return;
  std::size_t others = fixed_columns(settings, stamp) + std::max(decimal_places(number), least_places);
  std::size_t columns = stamp_columns(settings);
  std::size_t room = std::max(columns > others ? columns - others : 0, narrowest_field);
  if (room < stamp.field) make_head(stamp, settings, room);
}

// Returns how many places it took.
std::size_t put_number(OutputStream& out, int64_t number) {
  if (number <= INT_MAX) return put_int(out, static_cast<int>(number));
  std::string text = std::to_string(number);
  put(out, text);
  return text.size();
}

// The stamp's date and time as the clock shows them now.
const std::string& current_when(const Settings& settings, StampBytes& stamp, StampClock& clock) {
  const StampTexts& now = clock.now();
  if (now.number != stamp.when_from) {
    stamp.when_from = now.number;
    stamp.when = settings.no_divider ? sheet_when(now) : half_when(now);
    find_widest_number(stamp, settings);
  }
  return stamp.when;
}

void put_half_footer(OutputStream& out, const Settings& settings, int64_t page_no, StampBytes& stamp,
                     StampClock& clock) {
  const std::string& when = current_when(settings, stamp, clock);
  make_room_for(stamp, settings, page_no, page_places);
  put(out, stamp.head);
  put(out, when);
  if (page_no < 10) put(out, ' ');
  put_number(out, page_no);
}

void put_sheet_footer(OutputStream& out, const Settings& settings, int64_t page_no, StampBytes& stamp,
                      StampClock& clock) {
  const std::string& when = current_when(settings, stamp, clock);
  int64_t sheet = page_no / 2;
  make_room_for(stamp, settings, sheet, sheet_places);
  put(out, stamp.head);
  std::size_t places = put_number(out, sheet);
  if (places < sheet_places) put_repeated(out, ' ', static_cast<long>(sheet_places - places));
  put(out, when);
}

}  // namespace

std::string footer_name(const Settings& settings, const FileNames& file) {
  return fitted(shown_name(settings, file), name_width(settings) - 1, text_encoding(settings));
}

void start_stamps(StampBytes& stamp, const Settings& settings, const FileNames& file) {
  if (settings.no_stamp) return;
  stamp.name = shown_name(settings, file);
  make_head(stamp, settings, name_width(settings));
}

void print_footer(OutputStream& out, const Settings& settings, int64_t page_no, StampBytes& stamp,
                  StampClock& clock) {
  if (settings.no_stamp) return;
  if (settings.no_divider && (page_no & 1)) return;
  if (!settings.no_divider)
    put_half_footer(out, settings, page_no, stamp, clock);
  else
    put_sheet_footer(out, settings, page_no, stamp, clock);
}

void print_left_sheet_footer(OutputStream& out, const Settings& settings, int64_t page_no, StampBytes& stamp,
                             StampClock& clock) {
  if (settings.no_stamp || !settings.no_divider) return;
  // The sheet's number is that of its right half, which stayed empty.
  put_sheet_footer(out, settings, page_no + 1, stamp, clock);
}

}  // namespace kesto
