// The job's output on POSIX: a file or device opened as a raw byte stream,
// or, for the printer name, the print spooler fed through a pipe.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native.h"

extern char** environ;

namespace kesto::platform::native {
namespace {

// The spooler gets a fixed argument vector: nothing a user typed or a file
// holds can reach it. "-o raw" passes the PCL through untouched; "-s" keeps
// its request-id line out of kesto's own messages.
char* const spooler_argv[] = {const_cast<char*>("lp"), const_cast<char*>("-s"),
                              const_cast<char*>("-o"), const_cast<char*>("raw"), nullptr};

// A reader that goes away must give a write error, not end the process.
void ignore_broken_pipes() { ::signal(SIGPIPE, SIG_IGN); }

// SIGCHLD left ignored by whoever started kesto survives exec, and with it
// the system discards the spooler's exit status, so it could not be awaited.
void keep_child_statuses() { ::signal(SIGCHLD, SIG_DFL); }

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

class FileSink final : public OutputSink {
 public:
  FileSink(int fd, FileId id) : fd_(fd), id_(id) {}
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
  FileId id() const override { return id_; }

 private:
  int fd_;
  FileId id_;
};

std::optional<std::string> wait_for_spooler(pid_t pid) {
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return "the print spooler (lp) could not be waited for: " + error_text(errno);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  if (WIFEXITED(status))
    return "the print spooler (lp) failed with exit status " + std::to_string(WEXITSTATUS(status));
  return "the print spooler (lp) was ended by signal " + std::to_string(WTERMSIG(status));
}

class SpoolerSink final : public OutputSink {
 public:
  SpoolerSink(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  ~SpoolerSink() override {
    if (fd_ >= 0) close();
  }
  SpoolerSink(const SpoolerSink&) = delete;
  SpoolerSink& operator=(const SpoolerSink&) = delete;

  std::optional<Error> write(const char* data, std::size_t count) override { return write_all(fd_, data, count); }
  std::optional<std::string> close() override {
    std::optional<std::string> failed = close_fd(fd_);
    fd_ = -1;
    std::optional<std::string> spooler = wait_for_spooler(pid_);
    return failed ? failed : spooler;
  }

 private:
  int fd_;
  pid_t pid_;
};

Opened<OutputSink> open_spooler() {
  keep_child_statuses();
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {nullptr, error_of(errno)};
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int error = ::posix_spawnp(&pid, "lp", &actions, &attributes, spooler_argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipe_fds[0]);
  if (error != 0) {
    ::close(pipe_fds[1]);
    return {nullptr, error_of(error)};
  }
  return {std::make_unique<SpoolerSink>(pipe_fds[1], pid), {}};
}

bool is_printer_name(const std::string& name) { return ::strcasecmp(name.c_str(), "PRN") == 0; }

}  // namespace

Opened<OutputSink> open_output(const std::string& name) {
  ignore_broken_pipes();
  if (is_printer_name(name)) return open_spooler();
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, error_of(errno)};
  FileId id;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return {std::make_unique<FileSink>(fd, id), {}};
}

}  // namespace kesto::platform::native
