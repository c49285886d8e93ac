// SPDX-License-Identifier: MIT
// See stamp_clock.h.
#include "sheet/stamp_clock.h"

#include <cstdio>

#include "base/calendar.h"

namespace kesto {

std::string date_text(const std::optional<platform::DateTime>& when) {
  if (!when) return "?\?/?\?/?\?\?\?";
  char text[40];
  std::snprintf(text, sizeof text, "%2d/%02d/%4d", when->month, when->day, when->year);
  return text;
}

std::string time_text(const std::optional<platform::DateTime>& when) {
  if (!when) return "?\?:?\?";
  char text[24];
  std::snprintf(text, sizeof text, "%2d:%02d", when->hour, when->minute);
  return text;
}

const StampTexts& StampClock::now() {
  std::optional<int64_t> second = fixed_ ? fixed_ : system_.clock_now();
  if (filled_ && second_ == second) return texts_;
  std::optional<platform::DateTime> when;
  if (second) when = fixed_ ? utc_date_time(*second) : system_.local_time(*second);
  filled_ = true;
  second_ = second;
  texts_ = {date_text(when), time_text(when), texts_.number + 1};
  return texts_;
}

}  // namespace kesto
