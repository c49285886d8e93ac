// SPDX-License-Identifier: MIT
// The date and time that the footer stamps show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system.h"

namespace kesto {

struct StampTexts {
  std::string date;  ///< "%2d/%02d/%4d": month, day, year
  std::string time;  ///< "%2d:%02d": hour, minute
  /// Which texts of their clock these are, counting from 1: what is made
  /// from them stays good while the number does.
  uint64_t number = 0;
};

/// "%2d/%02d/%4d", or question marks of the same width without a clock.
std::string date_text(const std::optional<platform::DateTime>& when);
/// "%2d:%02d", or question marks of the same width without a clock.
std::string time_text(const std::optional<platform::DateTime>& when);

/// Each stamp shows the moment it is written: the system's local clock,
/// or a fixed moment in UTC when reproducible output was asked for.
class StampClock {
 public:
  explicit StampClock(platform::System& system) : system_(system) {}
  void fix_time(std::optional<int64_t> seconds) { fixed_ = seconds; }

  /// Reads the clock. The texts are kept while it shows the same second: a
  /// listing closes a half every few thousand bytes.
  const StampTexts& now();

 private:
  platform::System& system_;
  std::optional<int64_t> fixed_;
  bool filled_ = false;
  std::optional<int64_t> second_;
  StampTexts texts_;
};

}  // namespace kesto
