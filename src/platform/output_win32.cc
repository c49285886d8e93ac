// SPDX-License-Identifier: MIT
// The job's output on Windows: a file, standard output as it stands, or the
// printer port PRN opened as the device it is there, all as raw byte
// streams through the C runtime.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/errors_win32.h"
#include "platform/file_id_win32.h"
#include "platform/native.h"

namespace kesto::platform::native {
namespace {

class Win32Sink final : public OutputSink {
 public:
  explicit Win32Sink(int fd) : fd_(fd) {}
  ~Win32Sink() override {
    if (fd_ >= 0) ::_close(fd_);
  }
  Win32Sink(const Win32Sink&) = delete;
  Win32Sink& operator=(const Win32Sink&) = delete;

  std::optional<Error> write(const char* data, std::size_t count) override {
    while (count > 0) {
      unsigned chunk = count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
      int n = ::_write(fd_, data, chunk);
      if (n < 0) return error_of(errno);
      if (n == 0) return error_of(ENOSPC);
      data += n;
      count -= static_cast<std::size_t>(n);
    }
    return std::nullopt;
  }
  std::optional<std::string> close() override {
    int closed = ::_close(fd_);
    fd_ = -1;
    if (closed != 0) return error_text(errno);
    return std::nullopt;
  }

 private:
  int fd_;
};

bool is_printer_name(const std::string& name) { return ::_stricmp(name.c_str(), "PRN") == 0; }

// A device is never created or truncated: it is there or it is not.
Opened<OutputSink> open_printer_port(const std::string& name) {
  HANDLE port = ::CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (port == INVALID_HANDLE_VALUE) return {nullptr, error_of(errno_from(::GetLastError()))};
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(port), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    int error = errno;
    ::CloseHandle(port);
    return {nullptr, error_of(error)};
  }
  return {std::make_unique<Win32Sink>(fd), {}};
}

FileId standard_output_id() { return disk_file_id_of(::GetStdHandle(STD_OUTPUT_HANDLE)); }

// A copy of the descriptor in binary mode: the console's own stays as it is.
Opened<OutputSink> open_standard_output() {
  int fd = ::_dup(1);
  if (fd < 0) return {nullptr, error_of(errno)};
  ::_setmode(fd, _O_BINARY);
  return {std::make_unique<Win32Sink>(fd), {}};
}

}  // namespace

OutputKind output_kind(const std::string& name) {
  if (name == "-") return OutputKind::standard_output;
  if (is_printer_name(name)) return OutputKind::file;
  if (same_file(file_id_of(name), standard_output_id())) return OutputKind::standard_output;
  return OutputKind::file;
}

FileId output_file_id(const std::string& name) {
  if (output_kind(name) == OutputKind::standard_output) return standard_output_id();
  if (is_printer_name(name)) return {};
  return file_id_of(name);
}

Opened<OutputSink> open_output(const std::string& name) {
  if (output_kind(name) == OutputKind::standard_output) return open_standard_output();
  if (is_printer_name(name)) return open_printer_port(name);
  int fd = ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return {nullptr, error_of(errno)};
  return {std::make_unique<Win32Sink>(fd), {}};
}

}  // namespace kesto::platform::native
