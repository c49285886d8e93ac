// The footer stamp, one per half with the divider, one per sheet without.
#include "sheet/footer.h"

#include <cstdio>

#include "sheet/layout.h"

namespace kesto {
namespace {

constexpr std::size_t half_name_width = 48;
constexpr std::size_t sheet_name_width = 133;
constexpr std::size_t shorten_from = 48;

void put_padded(OutputStream& out, const std::string& text, std::size_t width) {
  put(out, text);
  if (text.size() < width) put_repeated(out, ' ', static_cast<long>(width - text.size()));
}

void put_row(Job& job) {
  put(job.out, "\033&a");
  put_int(job.out, job.settings.print_length);
  put(job.out, 'R');
}

void put_half_footer(Job& job, const std::string& name, const StampTexts& when) {
  put(job.out, '\r');
  put_row(job);
  put(job.out, "File: ");
  put_padded(job.out, name, half_name_width);
  put(job.out, when.date);
  put(job.out, ' ');
  put(job.out, when.time);
  put(job.out, " Page ");
  if (job.sheet.page_no >= 0 && job.sheet.page_no < 10) put(job.out, ' ');  // "%2d"
  put_int(job.out, job.sheet.page_no);
}

void put_sheet_footer(Job& job, const std::string& name, const StampTexts& when) {
  put_margins(job.out, columns::full_right, columns::full_left);
  put_row(job);
  put(job.out, "File: ");
  put_padded(job.out, name, sheet_name_width);
  char number[16];
  int n = std::snprintf(number, sizeof number, "Page: %-3d", job.sheet.page_no / 2);
  put(job.out, number, static_cast<std::size_t>(n));
  put(job.out, ' ');
  put(job.out, when.date);
  put(job.out, ' ');
  put(job.out, when.time);
}

}  // namespace

const StampTexts& stamp_texts(Job& job) {
  std::optional<int64_t> second = job.fixed_time ? job.fixed_time : platform::clock_now();
  StampTexts& stamp = job.stamp;
  if (stamp.filled && stamp.second == second) return stamp;
  std::optional<platform::DateTime> when;
  if (second) when = job.fixed_time ? platform::utc_time(*second) : platform::local_time(*second);
  stamp = {true, second, date_text(when), time_text(when)};
  return stamp;
}

std::string date_text(const std::optional<platform::DateTime>& when) {
  if (!when) return std::string(10, '?').replace(2, 1, "/").replace(5, 1, "/");
  char text[40];
  std::snprintf(text, sizeof text, "%2d/%02d/%4d", when->month, when->day, when->year);
  return text;
}

std::string time_text(const std::optional<platform::DateTime>& when) {
  if (!when) return std::string(5, '?').replace(2, 1, ":");
  char text[24];
  std::snprintf(text, sizeof text, "%2d:%02d", when->hour, when->minute);
  return text;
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
  const StampTexts& when = stamp_texts(job);
  std::string name = footer_name(job);
  if (!job.settings.no_divider)
    put_half_footer(job, name, when);
  else
    put_sheet_footer(job, name, when);
}

}  // namespace kesto
