// SPDX-License-Identifier: MIT
// Forth screen files: 64-byte lines, 16 to a numbered screen.
#pragma once

#include <cstddef>

#include "printers/text_input.h"
#include "sheet/layout.h"

namespace kesto {

/// Prints the whole file, from the layout's start of a file to its end.
void print_screen_file(Layout& layout, const FileNames& file, TextInput& input);
/// Prints one screen; true when the file had no data left for it.
bool print_screen(Layout& layout, TextInput& input, int screen);
/// Prints one numbered line holding the delivered bytes of a record.
void print_screen_line(Layout& layout, const char* record, std::size_t length, int line);

}  // namespace kesto
