// SPDX-License-Identifier: MIT
// Calendar dates of moments in UTC, by arithmetic alone, so that every
// system shows a fixed moment alike.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/system.h"

namespace kesto {

/// A moment given in seconds since 1970 as UTC, or nothing when its year
/// does not fit an int.
std::optional<platform::DateTime> utc_date_time(int64_t seconds);

}  // namespace kesto
