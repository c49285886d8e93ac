// SPDX-License-Identifier: MIT
// What the POSIX output files share: whole writes, checked closes, the
// directory of a name, and the outputs that are files.
#pragma once

#include "platform/system.h"

namespace kesto::platform::native {

/// Writes all bytes, going on after an interrupted or partial write.
std::optional<Error> write_all(int fd, const char* data, std::size_t count);
/// Closes a descriptor; the reason when the close failed.
std::optional<std::string> close_fd(int fd);
/// An output that cannot be opened, for this error number.
Opened<OutputSink, OutputFailure> cannot_open(int error);
/// The directory part of a name: "." when it has none.
std::string directory_of(const std::string& name);
/// A regular file by its name, made anew beside it and renamed into place
/// when the job is whole.
Opened<OutputSink, OutputFailure> open_beside(const std::string& name);

}  // namespace kesto::platform::native
