// SPDX-License-Identifier: MIT
// What the POSIX files of this folder share: whole writes, checked closes,
// the print spooler's output, temporary files and where the program lies.
#pragma once

#include "platform/system.h"

namespace kesto::platform::native {

/// Writes all bytes, going on after an interrupted or partial write.
std::optional<Error> write_all(int fd, const char* data, std::size_t count);
/// Closes a descriptor; the reason when the close failed.
std::optional<std::string> close_fd(int fd);
/// The print spooler: the job waits in a temporary file until it is whole.
Opened<OutputSink> open_spooler();
/// $TMPDIR, else /tmp.
std::string temporary_directory();
/// A temporary file in dir that has no name (or lost it at once), open for
/// reading and writing; -1 with errno when none can be made.
int make_temporary_file(const std::string& dir);
/// The directory of the running program, symbolic links resolved.
std::optional<std::string> program_directory();

}  // namespace kesto::platform::native
