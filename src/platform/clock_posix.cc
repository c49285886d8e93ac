// SPDX-License-Identifier: MIT
// The clock and local time, from the C library.
#include <climits>
#include <ctime>

#include "platform/native.h"

namespace kesto::platform::native {

std::optional<int64_t> clock_now() {
  std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<int64_t>(now);
}

// Years the C library can reach but an int year cannot hold count as an
// unreadable clock.
std::optional<DateTime> local_time(int64_t seconds) {
  std::time_t when = static_cast<std::time_t>(seconds);
  std::tm t{};
  if (static_cast<int64_t>(when) != seconds || localtime_r(&when, &t) == nullptr) return std::nullopt;
  if (t.tm_year > INT_MAX - 1900) return std::nullopt;
  return DateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
}

}  // namespace kesto::platform::native
