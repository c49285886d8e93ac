// SPDX-License-Identifier: MIT
// The job's output on Windows: standard output as it stands, the printer
// port PRN and other devices as the devices they are there, and a file on a
// disk made anew beside its name and moved over it (MoveFileEx, replacing)
// when the whole job is written, all as raw byte streams through the C
// runtime. A failed job leaves the file as it was; Ctrl-C, which ends the
// process at once there, may leave the new file (.NAME.kesto-XXXXXX)
// behind. The file it replaces lends it nothing: it gets the attributes of
// any new file.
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

Opened<OutputSink, OutputFailure> cannot_open(int error) {
  return {nullptr, {OutputFailure::cannot_open, error_of(error), {}}};
}

class Win32Sink : public OutputSink {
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
  FileId identity() const override { return disk_file_id_of(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_))); }

 private:
  int fd_;
};

// The new file beside the name: moved over it only when whole and closed.
class ReplacingSink final : public Win32Sink {
 public:
  ReplacingSink(int fd, std::string temporary, std::string name)
      : Win32Sink(fd), temporary_(std::move(temporary)), name_(std::move(name)) {}
  ~ReplacingSink() override {
    if (!done_) {
      Win32Sink::close();
      ::DeleteFileA(temporary_.c_str());
    }
  }
  std::optional<Error> write(const char* data, std::size_t count) override {
    std::optional<Error> failed = Win32Sink::write(data, count);
    if (failed) incomplete_ = true;
    return failed;
  }
  std::optional<std::string> close() override {
    std::optional<std::string> failed = Win32Sink::close();
    done_ = true;
    if (!incomplete_ && !failed &&
        !::MoveFileExA(temporary_.c_str(), name_.c_str(), MOVEFILE_REPLACE_EXISTING))
      failed = error_text(errno_from(::GetLastError()));
    if (incomplete_ || failed) ::DeleteFileA(temporary_.c_str());
    return failed;
  }

 private:
  std::string temporary_, name_;
  bool incomplete_ = false, done_ = false;
};

bool is_printer_name(const std::string& name) { return ::_stricmp(name.c_str(), "PRN") == 0; }

// A device is never created or truncated: it is there or it is not.
Opened<OutputSink, OutputFailure> open_device(HANDLE device) {
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(device), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    int error = errno;
    ::CloseHandle(device);
    return cannot_open(error);
  }
  return {std::make_unique<Win32Sink>(fd), {}};
}

HANDLE open_existing(const std::string& name) {
  return ::CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// .NAME.kesto-XXXXXX in the name's directory, which runs to its last ':',
// '\' or '/'.
std::string temporary_path(const std::string& name, unsigned attempt) {
  std::string::size_type cut = name.find_last_of(":\\/");
  std::string directory = cut == std::string::npos ? "" : name.substr(0, cut + 1);
  std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  unsigned mixed = (::GetTickCount() ^ (::GetCurrentProcessId() << 12)) + attempt * 2654435761u;
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i, mixed /= 36) suffix += letters[mixed % 36];
  return directory + "." + base.substr(0, 255 - 14) + ".kesto-" + suffix;
}

Opened<OutputSink, OutputFailure> open_beside(const std::string& name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = temporary_path(name, attempt);
    int fd = ::_open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
    if (fd >= 0) return {std::make_unique<ReplacingSink>(fd, std::move(temporary), name), {}};
    if (errno != EEXIST) return cannot_open(errno);
  }
  return cannot_open(EEXIST);
}

FileId standard_output_id() { return disk_file_id_of(::GetStdHandle(STD_OUTPUT_HANDLE)); }

// A copy of the descriptor in binary mode: the console's own stays as it is.
Opened<OutputSink, OutputFailure> open_standard_output() {
  int fd = ::_dup(1);
  if (fd < 0) return cannot_open(errno);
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

// What stands at the name decides: a device (the port PRN, NUL, COM1) is
// written as it is, a file on a disk, or no file yet, is made anew.
Opened<OutputSink, OutputFailure> open_output(const std::string& name) {
  if (output_kind(name) == OutputKind::standard_output) return open_standard_output();
  HANDLE existing = open_existing(name);
  if (existing == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    if (is_printer_name(name) || (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND))
      return cannot_open(errno_from(error));
    return open_beside(name);
  }
  // The port is a device whatever stands behind it.
  if (is_printer_name(name) || ::GetFileType(existing) != FILE_TYPE_DISK) return open_device(existing);
  ::CloseHandle(existing);
  return open_beside(name);
}

Opened<SpoolerProcess, OutputFailure> open_spooler() {
  return {nullptr, {OutputFailure::no_spooler, error_of(ENOSYS), {}}};
}

}  // namespace kesto::platform::native
