// SPDX-License-Identifier: MIT
// The process's standard streams on Windows. The C runtime there has no
// line buffering (it buffers fully instead), so standard output is written
// unbuffered, one call a message: what was said before Ctrl-C ended the
// run stays said.
#include <io.h>

#include <cstdio>

#include "platform/native.h"

namespace kesto::platform {

void prepare_standard_streams() { std::setvbuf(stdout, nullptr, _IONBF, 0); }

namespace native {

bool standard_output_is_terminal() { return ::_isatty(1) != 0; }

int standard_output_error() { return 0; }

}  // namespace native
}  // namespace kesto::platform
