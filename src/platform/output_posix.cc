// The job's output on POSIX: a file or device opened as a raw byte stream,
// or, for the printer name, the print spooler fed through a pipe.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <strings.h>

#include "platform/platform.h"

extern char** environ;

namespace kesto::platform {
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

std::optional<OutputSink> open_spooler() {
  keep_child_statuses();
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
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
    errno = error;
    return std::nullopt;
  }
  OutputSink sink;
  sink.fd = pipe_fds[1];
  sink.spooler = pid;
  return sink;
}

CloseResult wait_for_spooler(pid_t pid) {
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) return {false, "the print spooler (lp) could not be waited for: " + error_text(errno)};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status))
    return {false, "the print spooler (lp) failed with exit status " + std::to_string(WEXITSTATUS(status))};
  return {false, "the print spooler (lp) was ended by signal " + std::to_string(WTERMSIG(status))};
}

}  // namespace

bool is_printer_name(const char* name) { return ::strcasecmp(name, "PRN") == 0; }

std::optional<OutputSink> open_output(const char* name) {
  ignore_broken_pipes();
  if (is_printer_name(name)) return open_spooler();
  int fd;
  do {
    fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  OutputSink sink;
  sink.fd = fd;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    sink.id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return sink;
}

bool write_output(OutputSink& sink, const char* data, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::write(sink.fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

CloseResult close_output(OutputSink& sink) {
  CloseResult result;
  if (::close(sink.fd) != 0 && errno != EINTR) result = {false, error_text(errno)};
  sink.fd = -1;
  if (sink.spooler > 0) {
    CloseResult spooler = wait_for_spooler(static_cast<pid_t>(sink.spooler));
    sink.spooler = -1;
    if (result.ok) result = spooler;
  }
  return result;
}

}  // namespace kesto::platform
