// The files of one argument, each handed to its printer, with the messages
// the user sees about them.
#pragma once

#include "job/job.h"

namespace kesto {

/// Prints every file the argument names or matches, or says it found none.
void print_argument(Job& job, const char* argument);

}  // namespace kesto
