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
#include "platform/platform.h"

namespace kesto::platform {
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

// A device is never created or truncated: it is there or it is not.
std::optional<OutputSink> open_printer_port(const char* name) {
  HANDLE port = ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    errno = errno_from(::GetLastError());
    return std::nullopt;
  }
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(port), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(port);
    return std::nullopt;
  }
  OutputSink sink;
  sink.fd = fd;
  return sink;
}

}  // namespace

bool is_printer_name(const char* name) { return ::_stricmp(name, "PRN") == 0; }

std::optional<OutputSink> open_output(const char* name) {
  if (is_printer_name(name)) return open_printer_port(name);
  int fd = ::_open(name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return std::nullopt;
  OutputSink sink;
  sink.fd = fd;
  sink.id = file_id_of(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
  return sink;
}

bool write_output(OutputSink& sink, const char* data, std::size_t count) {
  while (count > 0) {
    unsigned chunk = count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
    int n = ::_write(sink.fd, data, chunk);
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

CloseResult close_output(OutputSink& sink) {
  CloseResult result;
  if (::_close(sink.fd) != 0) result = {false, error_text(errno)};
  sink.fd = -1;
  return result;
}

}  // namespace kesto::platform
