// SPDX-License-Identifier: MIT
// The process's standard streams on Windows. Closed standard handles give
// the C runtime descriptors that are no files at all, so no output can take
// their place; and Ctrl-C ends the process at once there, so standard
// output keeps the runtime's own buffering (unbuffered, it would write a
// byte at a time to a file or a pipe).
#include <io.h>

#include "platform/native.h"

namespace kesto::platform {

void prepare_standard_streams() {}

namespace native {

bool standard_output_is_terminal() { return ::_isatty(1) != 0; }

int standard_output_error() { return 0; }

}  // namespace native
}  // namespace kesto::platform
