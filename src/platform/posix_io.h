// SPDX-License-Identifier: MIT
// What the POSIX output files share: whole writes, checked closes, and the
// print spooler's output.
#pragma once

#include "platform/system.h"

namespace kesto::platform::native {

/// Writes all bytes, going on after an interrupted or partial write.
std::optional<Error> write_all(int fd, const char* data, std::size_t count);
/// Closes a descriptor; the reason when the close failed.
std::optional<std::string> close_fd(int fd);
/// The print spooler: the job waits in a temporary file until it is whole.
Opened<OutputSink> open_spooler();

}  // namespace kesto::platform::native
