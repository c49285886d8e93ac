// SPDX-License-Identifier: MIT
// Forth screen files: 64-byte lines, 16 to a numbered screen.
#pragma once

#include <cstddef>

#include "printers/highlighter.h"
#include "printers/text_input.h"
#include "sheet/layout.h"

namespace kesto {

/// Prints the whole file, from the layout's start of a file to its end;
/// with a highlighter (-e, whose file the caller started), in the styles of
/// its lines.
void print_screen_file(Layout& layout, const FileNames& file, TextInput& input, Highlighter* highlighter);
/// Prints one screen; true when the file had no data left for it.
bool print_screen(Layout& layout, TextInput& input, int screen, Highlighter* highlighter);
/// Prints one numbered line holding the delivered bytes of a record.
void print_screen_line(Layout& layout, const char* record, std::size_t length, int line, Highlighter* highlighter);

}  // namespace kesto
