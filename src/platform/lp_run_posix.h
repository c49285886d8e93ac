// SPDX-License-Identifier: MIT
// One run of lp on a job that waits whole in a file.
#pragma once

#include <string>
#include <vector>

#include "platform/system.h"

namespace kesto::platform::native {

/// Runs the program at lp with the arguments, the job's file (read from its
/// start) as its standard input, and reads its answer until it ends or a
/// signal asks the run to end (SpoolerProcess::run).
SpoolerRun run_lp(const std::string& lp, const std::vector<std::string>& arguments, int job);

}  // namespace kesto::platform::native
