// SPDX-License-Identifier: MIT
// An output that is a regular file, on POSIX: the job is written to a new
// file in the name's directory, and that file takes the name (rename) only
// when all of the job was written and closed. So a job that fails or is cut
// short leaves the name as it was, a link at the name (hard or symbolic) is
// replaced and never written through, and of two runs on one name the last
// to finish leaves its whole job.
//
// The new file has no name while it is written (O_TMPFILE): no other path
// leads to it, so no input can be it, and whatever ends the run takes it
// along. Once whole it is linked in as .NAME.kesto-XXXXXX, through
// /proc/self/fd, and renamed over the name, with the signals held between.
// Where the file system or a missing /proc allows no such file, it is made
// under that name with O_EXCL from the start; a signal that ends the run
// then removes it, and only SIGKILL (or a crash) can leave it behind.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "platform/native.h"
#include "platform/posix_io.h"
#include "platform/signals_posix.h"

namespace kesto::platform::native {
namespace {

std::string base_of(const std::string& name) {
  std::string::size_type slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Six letters or digits, from the system's random source, or from the
// clock and the process where it has none.
std::string random_letters() {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    uint64_t mixed = static_cast<uint64_t>(std::time(nullptr)) * 6364136223846793005u ^ static_cast<uint64_t>(::getpid());
    mixed ^= reinterpret_cast<uintptr_t>(&mixed);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(mixed >>= 7);
  }
  std::string text;
  for (unsigned char b : bytes) text += letters[b % (sizeof letters - 1)];
  return text;
}

// .NAME.kesto-XXXXXX beside the name, the name cut so that the whole stays
// within the 255 bytes a file name may have.
std::string temporary_path(const std::string& name) {
  std::string base = base_of(name).substr(0, 255 - 14);
  std::string directory = name.find('/') == std::string::npos ? "" : directory_of(name);
  if (!directory.empty() && directory != "/") directory += '/';
  return directory + "." + base + ".kesto-" + random_letters();
}

// Made with 0666, which the umask (and a default ACL) narrows as for any
// new file; a file it replaces lends it its permissions.
int create_beside(const std::string& name, std::string& temporary) {
  for (int tries = 0; tries < 100; ++tries) {
    temporary = temporary_path(name);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// What is at the name now: nothing, a file to replace, or a reason not to.
std::optional<int> refusal_of(const std::string& name, struct stat& st, bool& replaces) {
  replaces = ::lstat(name.c_str(), &st) == 0;
  if (!replaces) return errno == ENOENT ? std::nullopt : std::optional<int>(errno);
  // A file the user could not have written keeps that protection.
  if (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return std::nullopt;
}

// A descriptor's file as /proc shows it, which lets a nameless one be linked.
std::string path_through_proc(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Links the nameless file in beside the name; the error number, or 0.
int link_beside(int fd, const std::string& name, std::string& temporary) {
  std::string path = path_through_proc(fd);
  for (int tries = 0; tries < 100; ++tries) {
    temporary = temporary_path(name);
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

class ReplacingSink final : public OutputSink {
 public:
  /// named: the guard of a file made under its own name; null for a
  /// nameless one.
  ReplacingSink(int fd, std::string name, std::unique_ptr<RemovedOnSignal> named)
      : fd_(fd), name_(std::move(name)), named_(std::move(named)) {
    struct stat st;
    if (named_ && ::fstat(fd_, &st) == 0) id_ = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  ~ReplacingSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  ReplacingSink(const ReplacingSink&) = delete;
  ReplacingSink& operator=(const ReplacingSink&) = delete;

  std::optional<Error> write(const char* data, std::size_t count) override {
    std::optional<Error> failed = write_all(fd_, data, count);
    if (failed) incomplete_ = true;
    return failed;
  }
  // The name is the job's only once the job is whole and closed.
  std::optional<std::string> close() override { return named_ ? close_named() : close_nameless(); }
  /// Only a named file can be reached by another path.
  FileId identity() const override { return id_; }

 private:
  std::optional<std::string> close_named() {
    std::optional<std::string> failed = close_fd(fd_);
    fd_ = -1;
    if (incomplete_ || failed) {
      named_->drop();
      return failed;
    }
    if (int error = named_->commit(name_); error != 0) {
      named_->drop();
      return error_text(error);
    }
    return std::nullopt;
  }

  std::optional<std::string> close_nameless() {
    BlockedSignals held;
    std::string temporary;
    int error = incomplete_ ? 0 : link_beside(fd_, name_, temporary);
    std::optional<std::string> failed = close_fd(fd_);
    fd_ = -1;
    if (incomplete_ || error != 0) return error != 0 ? error_text(error) : failed;
    if (!failed && ::rename(temporary.c_str(), name_.c_str()) != 0) failed = error_text(errno);
    if (failed) ::unlink(temporary.c_str());
    return failed;
  }

  int fd_;
  std::string name_;
  std::unique_ptr<RemovedOnSignal> named_;
  FileId id_;
  bool incomplete_ = false;
};

// A file without a name in the directory, where the system makes one and
// /proc can give it a name later; -1 with EOPNOTSUPP where not.
int create_nameless(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0 || ::access(path_through_proc(fd).c_str(), F_OK) == 0) return fd;
  ::close(fd);
  errno = EOPNOTSUPP;
  return -1;
}

bool no_nameless_files(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

Opened<OutputSink, OutputFailure> open_beside(const std::string& name) {
  struct stat old;
  bool replaces = false;
  if (std::optional<int> refused = refusal_of(name, old, replaces)) return cannot_open(*refused);
  int fd = create_nameless(directory_of(name));
  int error = errno;
  std::unique_ptr<RemovedOnSignal> guard;
  if (fd < 0 && no_nameless_files(error)) {
    // Held until the named file is guarded: no signal finds it unguarded.
    BlockedSignals held;
    std::string temporary;
    fd = create_beside(name, temporary);
    error = errno;
    if (fd >= 0) guard = std::make_unique<RemovedOnSignal>(temporary);
  }
  if (fd < 0) {
    Opened<OutputSink, OutputFailure> failed = cannot_open(error);
    if (replaces) failed.error.error.text += " (the job is made as a new file beside it, in " + directory_of(name) + ")";
    return failed;
  }
  if (replaces && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 0777);
  return {std::make_unique<ReplacingSink>(fd, name, std::move(guard)), {}};
}

}  // namespace kesto::platform::native
