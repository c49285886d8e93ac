// SPDX-License-Identifier: MIT
// The commands that carry binary data after their letter, so that one the
// model passes over takes its data with it instead of printing it.
#pragma once

#include <cstddef>

#include "pcl/escape_sequence.h"

namespace kesto::pcl {

/// The bytes of data that follow the parameter, 0 for a command without.
std::size_t skipped_data_length(const EscapeSequence& sequence, const Parameter& parameter);

}  // namespace kesto::pcl
