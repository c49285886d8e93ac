// The footer stamp, one per half with the divider, one per sheet without.
#include "sheet/footer.h"

#include <cstdio>

#include "sheet/layout.h"

namespace kesto {
namespace {

constexpr std::size_t half_name_width = 48;
constexpr std::size_t sheet_name_width = 133;
constexpr std::size_t shorten_from = 48;

// A calendar field of 0 to 99 in two places, as "%2d" (pad ' ') or "%02d"
// (pad '0') writes it.
std::string two_digits(int value, char pad) {
  char text[2] = {value < 10 ? pad : static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  return std::string(text, 2);
}

void put_padded(OutputStream& out, const std::string& text, std::size_t width) {
  put(out, text);
  if (text.size() < width) put_repeated(out, ' ', static_cast<long>(width - text.size()));
}

void put_row(Job& job) {
  put(job.out, "\033&a");
  put_int(job.out, job.settings.print_length);
  put(job.out, 'R');
}

void put_half_footer(Job& job, const std::string& name, const std::string& date, const std::string& time) {
  put(job.out, '\r');
  put_row(job);
  put(job.out, "File: ");
  put_padded(job.out, name, half_name_width);
  put(job.out, date);
  put(job.out, ' ');
  put(job.out, time);
  put(job.out, " Page ");
  if (job.sheet.page_no >= 0 && job.sheet.page_no < 10) put(job.out, ' ');  // "%2d"
  put_int(job.out, job.sheet.page_no);
}

void put_sheet_footer(Job& job, const std::string& name, const std::string& date, const std::string& time) {
  put_margins(job.out, columns::full_right, columns::full_left);
  put_row(job);
  put(job.out, "File: ");
  put_padded(job.out, name, sheet_name_width);
  char number[16];
  int n = std::snprintf(number, sizeof number, "Page: %-3d", job.sheet.page_no / 2);
  put(job.out, number, static_cast<std::size_t>(n));
  put(job.out, ' ');
  put(job.out, date);
  put(job.out, ' ');
  put(job.out, time);
}

}  // namespace

std::optional<platform::DateTime> stamp_time(const Job& job) {
  if (job.fixed_time) return platform::utc_time(*job.fixed_time);
  return platform::local_time_now();
}

std::string date_text(const std::optional<platform::DateTime>& when) {
  if (!when) return std::string(10, '?').replace(2, 1, "/").replace(5, 1, "/");
  // Formatted by hand: a stamp is printed for every half, and snprintf was a
  // fifth of the time of a whole listing. Years outside 1000..9999 keep it.
  if (when->year < 1000 || when->year > 9999) {
    char text[40];
    std::snprintf(text, sizeof text, "%2d/%02d/%4d", when->month, when->day, when->year);
    return text;
  }
  std::string text = two_digits(when->month, ' ') + '/' + two_digits(when->day, '0') + '/';
  return text + two_digits(when->year / 100, '0') + two_digits(when->year % 100, '0');
}

std::string time_text(const std::optional<platform::DateTime>& when) {
  if (!when) return std::string(5, '?').replace(2, 1, ":");
  return two_digits(when->hour, ' ') + ':' + two_digits(when->minute, '0');
}

std::string footer_name(const Job& job) {
  if (!tabs_enabled(job.settings)) return job.file_name;
  const std::string& path = job.full_path;
  if (path.size() < shorten_from) return path;
  return path.substr(0, 3) + "..." + path.substr(path.size() - 8);
}

void print_footer(Job& job) {
  if (job.settings.no_stamp) return;
  if (job.settings.no_divider && (job.sheet.page_no & 1)) return;
  std::optional<platform::DateTime> when = stamp_time(job);
  std::string date = date_text(when);
  std::string time = time_text(when);
  std::string name = footer_name(job);
  if (!job.settings.no_divider)
    put_half_footer(job, name, date, time);
  else
    put_sheet_footer(job, name, date, time);
}

}  // namespace kesto
