// SPDX-License-Identifier: MIT
// The job's output on POSIX: standard output as it stands, a device or a
// FIFO written as it stands, and a regular file made anew beside its name
// (replacing_posix.cc).
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native.h"
#include "platform/posix_io.h"

namespace kesto::platform::native {
namespace {

// A reader that goes away must give a write error, not end the process.
void ignore_broken_pipes() { ::signal(SIGPIPE, SIG_IGN); }

std::optional<struct stat> status_of_fd(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return st;
}

std::optional<struct stat> status_of(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return std::nullopt;
  return st;
}

bool same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

FileId regular_id(const std::optional<struct stat>& st) {
  if (!st || !S_ISREG(st->st_mode)) return {};
  return {static_cast<uint64_t>(st->st_dev), static_cast<uint64_t>(st->st_ino)};
}

// A user's pipe may not grow past /proc/sys/fs/pipe-max-size, nor past
// the pipes the user may fill in all: each size down from bytes is asked
// for until one is granted or the pipe holds as much already.
std::optional<std::size_t> widen_fifo(int fd, std::size_t bytes) {
#if !defined(F_SETPIPE_SZ)
  (void)fd;
  (void)bytes;
  return std::nullopt;
#else
  std::optional<struct stat> st = status_of_fd(fd);
  if (!st || !S_ISFIFO(st->st_mode)) return std::nullopt;
  int held = ::fcntl(fd, F_GETPIPE_SZ);
  if (held < 0) return std::nullopt;
  for (std::size_t asked = bytes; asked > static_cast<std::size_t>(held); asked /= 2) {
    int granted = ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(asked));
    if (granted >= 0) return static_cast<std::size_t>(granted);
  }
  return static_cast<std::size_t>(held);
#endif
}

// Written where it stands: a device, a FIFO, standard output.
class FileSink final : public OutputSink {
 public:
  explicit FileSink(int fd) : fd_(fd), id_(regular_id(status_of_fd(fd))) {}
  ~FileSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  std::optional<Error> write(const char* data, std::size_t count) override { return write_all(fd_, data, count); }
  std::optional<std::string> close() override {
    std::optional<std::string> failed = close_fd(fd_);
    fd_ = -1;
    return failed;
  }
  FileId identity() const override { return id_; }
  std::optional<std::size_t> widen_pipe(std::size_t bytes) override { return widen_fifo(fd_, bytes); }

 private:
  int fd_;
  FileId id_;
};

bool is_printer_name(const std::string& name) { return ::strcasecmp(name.c_str(), "PRN") == 0; }

bool starts_with_proc(const char* path) { return std::string(path).rfind("/proc/", 0) == 0; }

// /dev/stdout, /dev/fd/3 and the like name a descriptor through /proc: the
// file behind it is written as the descriptor has it, as it always was.
bool names_a_descriptor(const std::string& name) {
  char resolved[PATH_MAX];
  if (::realpath(directory_of(name).c_str(), resolved) != nullptr && starts_with_proc(resolved)) return true;
  char target[PATH_MAX];
  ssize_t length = ::readlink(name.c_str(), target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  return starts_with_proc(target);
}

// Standard output is written where it stands, through a copy of its
// descriptor: neither reopened nor emptied, so a pipe, an appended file or
// a terminal each gets the job as it would from any program.
Opened<OutputSink, OutputFailure> open_standard_output() {
  int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return cannot_open(errno);
  return {std::make_unique<FileSink>(fd), {}};
}

// Neither created nor emptied: a device or a FIFO is there or it is not. A
// regular file found there after all (the name changed meanwhile) is made
// anew like any other.
Opened<OutputSink, OutputFailure> open_as_it_stands(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return cannot_open(errno);
  std::optional<struct stat> st = status_of_fd(fd);
  if (st && S_ISREG(st->st_mode)) {
    if (!names_a_descriptor(name)) {
      ::close(fd);
      return open_beside(name);
    }
    if (::ftruncate(fd, 0) != 0) {
      int error = errno;
      ::close(fd);
      return cannot_open(error);
    }
  }
  return {std::make_unique<FileSink>(fd), {}};
}

}  // namespace

OutputKind output_kind(const std::string& name) {
  if (name == "-") return OutputKind::standard_output;
  if (is_printer_name(name)) return OutputKind::spooler;
  std::optional<struct stat> named = status_of(name);
  std::optional<struct stat> standard_output = status_of_fd(STDOUT_FILENO);
  if (named && standard_output && same(*named, *standard_output)) return OutputKind::standard_output;
  return OutputKind::file;
}

FileId output_file_id(const std::string& name) {
  switch (output_kind(name)) {
    case OutputKind::spooler:
      return {};
    case OutputKind::standard_output:
      return regular_id(status_of_fd(STDOUT_FILENO));
    case OutputKind::file:
      break;
  }
  return regular_id(status_of(name));
}

Opened<OutputSink, OutputFailure> open_output(const std::string& name) {
  ignore_broken_pipes();
  if (output_kind(name) == OutputKind::standard_output) return open_standard_output();
  std::optional<struct stat> named = status_of(name);
  if (named && S_ISDIR(named->st_mode)) return cannot_open(EISDIR);
  if (named && (!S_ISREG(named->st_mode) || names_a_descriptor(name))) return open_as_it_stands(name);
  return open_beside(name);
}

Opened<OutputSink, OutputFailure> cannot_open(int error) {
  return {nullptr, {OutputFailure::cannot_open, error_of(error), {}}};
}

std::string directory_of(const std::string& name) {
  std::string::size_type slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::optional<Error> write_all(int fd, const char* data, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error_of(errno);
    if (n == 0) return error_of(EIO);
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

std::optional<std::string> close_fd(int fd) {
  if (::close(fd) != 0 && errno != EINTR) return error_text(errno);
  return std::nullopt;
}

}  // namespace kesto::platform::native
