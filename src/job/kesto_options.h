// SPDX-License-Identifier: MIT
// kesto's own options: the table that binds each letter to its setting.
#pragma once

#include <array>

#include "base/settings.h"
#include "options/option_table.h"

namespace kesto {

inline constexpr int option_count = 21;
using OptionTable = std::array<OptionEntry, option_count>;

/// The options, in the order of the usage listing, bound to the fields of
/// settings.
OptionTable option_table(Settings& settings);

}  // namespace kesto
