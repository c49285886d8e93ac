// SPDX-License-Identifier: MIT
// Values that follow from the options once both are read.
#pragma once

#include <cstdint>

#include "base/settings.h"

namespace kesto {

/// How many lines higher the text stands on A4 paper with index tabs.
inline constexpr int a4_tab_lines = 2;

/// Applies IBM mode and sets lines_per_half; returns the top margin in lines.
int16_t derive_settings(Settings& settings);

}  // namespace kesto
