// SPDX-License-Identifier: MIT
// Input files and standard input, read as raw bytes; text-mode translation
// is the reader's job.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native.h"

namespace kesto::platform::native {
namespace {

class PosixInput final : public InputFile {
 public:
  PosixInput(int fd, bool named) : fd_(fd), named_(named) {}
  ~PosixInput() override { ::close(fd_); }
  PosixInput(const PosixInput&) = delete;
  PosixInput& operator=(const PosixInput&) = delete;

  ReadResult read(char* buffer, std::size_t count) override {
    ssize_t n;
    do {
      n = ::read(fd_, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return {0, error_of(errno)};
    return {static_cast<std::size_t>(n), std::nullopt};
  }
  FileId identity() const override {
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  std::optional<uint64_t> regular_file_size() const override {
    struct stat st;
    if (!named_ || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
  }

 private:
  int fd_;
  bool named_;  ///< opened by its name, not standard input
};

}  // namespace

Opened<InputFile> open_input(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, error_of(errno)};
  return {std::make_unique<PosixInput>(fd, true), {}};
}

// A copy of the descriptor, so that closing the input leaves standard input
// as the process has it.
Opened<InputFile> open_standard_input() {
  int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {nullptr, error_of(errno)};
  return {std::make_unique<PosixInput>(fd, false), {}};
}

FileId standard_input_id() {
  struct stat st;
  if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace kesto::platform::native
