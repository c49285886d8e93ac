// SPDX-License-Identifier: MIT
// Plain-text files, two-up: tabs expanded, long lines wrapped, form feeds
// starting a new half.
#pragma once

#include "printers/highlighter.h"
#include "printers/special_scan.h"
#include "printers/text_input.h"
#include "sheet/layout.h"

namespace kesto {

/// Prints the whole file, from the layout's start of a file to its end,
/// with the fastest scan kernel the processor has; with a highlighter (-e,
/// whose file the caller started), in the styles of its lines. Each kernel
/// runs a loop of its own, and tests name each that scan_available says
/// this build and processor run, as every one must give the same bytes.
void print_text_file(Layout& layout, const FileNames& file, TextInput& input, Highlighter* highlighter = nullptr,
                     ScanKernel kernel = fastest_scan());

}  // namespace kesto
