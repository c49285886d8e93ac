// Forth screen files: 64-byte lines, 16 to a numbered screen.
#pragma once

#include "job/job.h"
#include "printers/text_input.h"

namespace kesto {

void print_screen_file(Job& job, const char* path);
/// Prints one screen; true when the file had no data left for it.
bool print_screen(Job& job, TextInput& input, int screen);
/// Prints one numbered line holding the delivered bytes of a record.
void print_screen_line(Job& job, const char* record, std::size_t length, int line);

}  // namespace kesto
