// Calendar time for the footer stamp, from the C library's clock.
#include <climits>
#include <ctime>

#include "platform/platform.h"

namespace kesto::platform {
namespace {

// Years the C library can reach but an int year cannot hold count as an
// unreadable clock.
std::optional<DateTime> from_tm(const std::tm& t) {
  if (t.tm_year > INT_MAX - 1900) return std::nullopt;
  return DateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
}

}  // namespace

std::optional<int64_t> clock_now() {
  std::time_t now = std::time(nullptr);
  if (now == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<int64_t>(now);
}

std::optional<DateTime> local_time(int64_t seconds) {
  std::time_t when = static_cast<std::time_t>(seconds);
  std::tm t{};
  if (static_cast<int64_t>(when) != seconds || localtime_r(&when, &t) == nullptr) return std::nullopt;
  return from_tm(t);
}

std::optional<DateTime> utc_time(int64_t seconds) {
  std::time_t when = static_cast<std::time_t>(seconds);
  std::tm t{};
  if (static_cast<int64_t>(when) != seconds || gmtime_r(&when, &t) == nullptr) return std::nullopt;
  return from_tm(t);
}

}  // namespace kesto::platform
