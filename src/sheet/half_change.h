// SPDX-License-Identifier: MIT
// What is written between two halves and stays the same all through a job:
// margins and the divider, made once and copied at every half.
#pragma once

#include <string>

#include "base/settings.h"

namespace kesto {

struct HalfChangeBytes {
  std::string left_half;   ///< the left half's margins
  std::string right_half;  ///< the right half's margins
  std::string divider;     ///< the divider, or nothing with -v
};

HalfChangeBytes half_change_bytes(const Settings& settings);

}  // namespace kesto
