// SPDX-License-Identifier: MIT
// The clock and local time on Windows.
#include <windows.h>

#include <ctime>

#include "platform/native.h"

namespace kesto::platform::native {

std::optional<int64_t> clock_now() {
  __time64_t now = ::_time64(nullptr);
  if (now == -1) return std::nullopt;
  return static_cast<int64_t>(now);
}

std::optional<DateTime> local_time(int64_t seconds) {
  __time64_t when = seconds;
  std::tm t{};
  if (::_localtime64_s(&t, &when) != 0) return std::nullopt;
  return DateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
}

}  // namespace kesto::platform::native
