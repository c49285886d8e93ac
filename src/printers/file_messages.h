// The messages both file printers give about the file they print.
#pragma once

#include <cstdio>

#include "job/job.h"
#include "printers/text_input.h"

namespace kesto {

/// Opens a file to print and announces it; nullopt (reported) on failure.
std::optional<TextInput> open_for_printing(Job& job, const char* path);
/// Closes the file, reporting a read error that cut it short.
void close_after_printing(Job& job, TextInput& input, const char* path);

}  // namespace kesto
