// The job's output on Windows: a file, or the printer port PRN opened as
// the device it is there, both as raw byte streams through the C runtime.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/file_id_win32.h"
#include "platform/native.h"

namespace kesto::platform::native {
namespace {

int errno_from(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

class Win32Sink final : public OutputSink {
 public:
  Win32Sink(int fd, FileId id) : fd_(fd), id_(id) {}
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
  FileId id() const override { return id_; }

 private:
  int fd_;
  FileId id_;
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
  return {std::make_unique<Win32Sink>(fd, FileId{}), {}};
}

}  // namespace

Opened<OutputSink> open_output(const std::string& name) {
  if (is_printer_name(name)) return open_printer_port(name);
  int fd = ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return {nullptr, error_of(errno)};
  FileId id = file_id_of(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
  return {std::make_unique<Win32Sink>(fd, id), {}};
}

}  // namespace kesto::platform::native
