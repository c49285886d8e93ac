// SPDX-License-Identifier: MIT
// The job's output on POSIX: a file or device opened as a raw byte stream,
// standard output as it stands, or, for the printer name, the print spooler.
#include <fcntl.h>
#include <signal.h>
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

class FileSink final : public OutputSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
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

 private:
  int fd_;
};

bool is_printer_name(const std::string& name) { return ::strcasecmp(name.c_str(), "PRN") == 0; }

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

// Standard output is written where it stands, through a copy of its
// descriptor: neither reopened nor emptied, so a pipe, an appended file or
// a terminal each gets the job as it would from any program.
Opened<OutputSink> open_standard_output() {
  int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {nullptr, error_of(errno)};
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

Opened<OutputSink> open_output(const std::string& name) {
  ignore_broken_pipes();
  switch (output_kind(name)) {
    case OutputKind::spooler:
      return open_spooler();
    case OutputKind::standard_output:
      return open_standard_output();
    case OutputKind::file:
      break;
  }
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, error_of(errno)};
  return {std::make_unique<FileSink>(fd), {}};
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
