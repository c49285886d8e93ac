// SPDX-License-Identifier: MIT
// The files of the arguments, each handed to its printer, with the messages
// the user sees about them.
#pragma once

#include <vector>

#include "job/file_arguments.h"
#include "job/job.h"

namespace kesto {

/// Prints every file the arguments name or match, in order, and says which
/// it found none for or could not open. The output opens with the first
/// file that opens; false when it could not (that has been reported).
bool print_arguments(Job& job, const std::vector<FileArgument>& arguments);

}  // namespace kesto
