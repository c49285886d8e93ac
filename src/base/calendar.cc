// SPDX-License-Identifier: MIT
// Days since 1970-01-01 to a proleptic Gregorian date, counted in 400-year
// eras whose years start on 1 March, so the leap day falls at the end.
#include "base/calendar.h"

#include <climits>

namespace kesto {
namespace {

constexpr int64_t seconds_per_day = 86400;

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

std::optional<platform::DateTime> utc_date_time(int64_t seconds) {
  int64_t days = floor_div(seconds, seconds_per_day);
  int64_t second_of_day = seconds - days * seconds_per_day;
  int64_t shifted = days + 719468;  // from 1970-01-01 to 0000-03-01
  int64_t era = floor_div(shifted, 146097);
  int64_t day_of_era = shifted - era * 146097;
  int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  int64_t month_from_march = (5 * day_of_year + 2) / 153;
  int64_t day = day_of_year - (153 * month_from_march + 2) / 5 + 1;
  int64_t month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;
  int64_t year = year_of_era + era * 400 + (month <= 2);
  // The same limit as a struct tm: years since 1900 in an int.
  if (year - 1900 > INT_MAX || year < INT_MIN) return std::nullopt;
  return platform::DateTime{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                            static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60)};
}

}  // namespace kesto
