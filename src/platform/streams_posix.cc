// SPDX-License-Identifier: MIT
// The process's standard streams on POSIX. A descriptor among 0, 1 and 2
// that the caller closed would go to the first file the run opens, the
// output or the spooler's job among them, and the messages would then land
// in the job: each closed one is opened on /dev/null first. Standard
// output is then written line by line, through a stream that keeps the
// first error it met: the C library says only that a write failed, and
// once its buffer is empty no longer why.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/native.h"
#include "platform/posix_io.h"

namespace kesto::platform {
namespace {

// The first error a write of the messages met (0: none). Process-wide, as
// standard output is.
int first_refusal = 0;

ssize_t write_lines(void*, const char* data, std::size_t count) {
  std::optional<Error> failed = native::write_all(STDOUT_FILENO, data, count);
  if (!failed) return static_cast<ssize_t>(count);
  if (first_refusal == 0) first_refusal = failed->code;
  errno = failed->code;
  return -1;
}

bool is_null_device(int fd) {
  struct stat st, null;
  return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev;
}

void open_closed_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: those below it are open.
    int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace

void prepare_standard_streams() {
  open_closed_descriptors();
  // A reader that goes away makes a message fail, not the run: the job
  // still reaches its output.
  ::signal(SIGPIPE, SIG_IGN);
  cookie_io_functions_t lines = {nullptr, write_lines, nullptr, nullptr};
  if (std::FILE* stream = ::fopencookie(nullptr, "w", lines)) {
    // What goes to the null device reaches no one, in whatever pieces: a
    // write a line would cost a system call a file, for nothing.
    std::setvbuf(stream, nullptr, is_null_device(STDOUT_FILENO) ? _IOFBF : _IOLBF, BUFSIZ);
    stdout = stream;
  }
}

namespace native {

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

int standard_output_error() { return first_refusal; }

}  // namespace native
}  // namespace kesto::platform
