// SPDX-License-Identifier: MIT
// Plain-text files, two-up: tabs expanded, long lines wrapped, form feeds
// starting a new half.
#pragma once

#include "printers/text_input.h"
#include "sheet/layout.h"

namespace kesto {

/// Prints the whole file, from the layout's start of a file to its end.
void print_text_file(Layout& layout, const FileNames& file, TextInput& input);

}  // namespace kesto
