// SPDX-License-Identifier: MIT
// What the POSIX files of this folder share: whole writes, checked closes,
// the directory of a name, the outputs that are files, the print spooler's
// temporary files and where the program lies.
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
/// Where a job waits for the spooler: $TMPDIR, else /tmp.
TemporaryPlace temporary_place();
/// A temporary file in dir that has no name (or lost it at once), open for
/// reading and writing; -1 with errno when none can be made.
int make_temporary_file(const std::string& dir);
/// A program found on PATH: its path, or why there is none (ENOENT, or
/// EACCES for one that may not be run).
struct FoundProgram {
  std::string path;
  int error = 0;
};
FoundProgram find_on_path(const std::string& name);
/// The directory of the running program, symbolic links resolved.
std::optional<std::string> program_directory();

}  // namespace kesto::platform::native
