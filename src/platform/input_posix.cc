// Input files, read as raw bytes; text-mode translation is the reader's job.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace kesto::platform {

std::optional<InputFile> open_input(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  return InputFile{fd};
}

long read_input(InputFile file, char* buffer, std::size_t count) {
  ssize_t n;
  do {
    n = ::read(file.fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

void close_input(InputFile file) {
  if (file.fd >= 0) ::close(file.fd);
}

}  // namespace kesto::platform
