// SPDX-License-Identifier: MIT
// Values that follow from the options once both are read.
#pragma once

#include <cstdint>

#include "base/settings.h"

namespace kesto {

/// Applies IBM mode and sets lines_per_half; returns the top margin in lines.
int16_t derive_settings(Settings& settings);

}  // namespace kesto
