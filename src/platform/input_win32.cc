// Input files on Windows, read as raw bytes through the C runtime: binary
// mode, so neither CR LF nor Ctrl-Z is touched here (the reader does that),
// and shared with every other reader and writer.
#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <climits>

#include "platform/platform.h"

namespace kesto::platform {

std::optional<InputFile> open_input(const char* path) {
  int fd = ::_sopen(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO);
  if (fd < 0) return std::nullopt;
  return InputFile{fd};
}

long read_input(InputFile file, char* buffer, std::size_t count) {
  unsigned chunk = count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
  return ::_read(file.fd, buffer, chunk);
}

void close_input(InputFile file) {
  if (file.fd >= 0) ::_close(file.fd);
}

}  // namespace kesto::platform
