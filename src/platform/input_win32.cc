// SPDX-License-Identifier: MIT
// Input files and standard input on Windows, read as raw bytes through the
// C runtime: binary mode, so neither CR LF nor Ctrl-Z is touched here (the
// reader does that), and shared with every other reader and writer.
#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cerrno>
#include <climits>

#include "platform/file_id_win32.h"
#include "platform/native.h"

namespace kesto::platform::native {
namespace {

class Win32Input final : public InputFile {
 public:
  explicit Win32Input(int fd) : fd_(fd) {}
  ~Win32Input() override { ::_close(fd_); }
  Win32Input(const Win32Input&) = delete;
  Win32Input& operator=(const Win32Input&) = delete;

  ReadResult read(char* buffer, std::size_t count) override {
    unsigned chunk = count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
    int n = ::_read(fd_, buffer, chunk);
    if (n < 0) return {0, error_of(errno)};
    return {static_cast<std::size_t>(n), std::nullopt};
  }
  FileId identity() const override { return disk_file_id_of(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_))); }

 private:
  int fd_;
};

}  // namespace

Opened<InputFile> open_input(const std::string& path) {
  int fd = ::_sopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO);
  if (fd < 0) return {nullptr, error_of(errno)};
  return {std::make_unique<Win32Input>(fd), {}};
}

Opened<InputFile> open_standard_input() {
  int fd = ::_dup(0);
  if (fd < 0) return {nullptr, error_of(errno)};
  ::_setmode(fd, _O_BINARY);
  return {std::make_unique<Win32Input>(fd), {}};
}

FileId standard_input_id() {
  return disk_file_id_of(::GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace kesto::platform::native
