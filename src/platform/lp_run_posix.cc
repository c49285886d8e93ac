// SPDX-License-Identifier: MIT
// lp's run on POSIX. lp is started without a shell (the arguments are words,
// so nothing in a title can reach it as an option), and kesto meanwhile
// watches the signals that end a run together with lp's end and answer.
//
// lp ignores the signals that a terminal or a service manager sends to a
// whole group (hang-up, interrupt, quit, terminate): CUPS prints what it
// received of a document whose sender went away in the middle, so an lp
// that such a signal ended while it sent the job could print a part of it.
// kesto decides instead: a signal gives lp half a second to finish, and
// ends it (SIGKILL) when it has not; either way the run ends within a
// second and says how far lp had come.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/lp_run_posix.h"
#include "platform/native.h"
#include "platform/signals_posix.h"

extern char** environ;

namespace kesto::platform::native {
namespace {

constexpr int group_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int grace_ms = 500;

// SIGCHLD left ignored by whoever started kesto survives exec, and with it
// the system discards the spooler's exit status, so it could not be awaited.
void keep_child_statuses() { ::signal(SIGCHLD, SIG_DFL); }

// The ending signals and SIGCHLD, blocked while lp runs and read from a
// descriptor. An ending signal read here is raised again on the way out:
// under the caller's hold it then waits, and ends the run when that goes.
class SignalWatch {
 public:
  SignalWatch() {
    sigset_t set = ending_signals();
    sigaddset(&set, SIGCHLD);
    ::pthread_sigmask(SIG_BLOCK, &set, &before_);
    fd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~SignalWatch() {
    if (fd_ >= 0) ::close(fd_);
    if (caught_ != 0) ::raise(caught_);
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  int fd() const { return fd_; }
  /// The next signal that came, or 0.
  int next() {
    signalfd_siginfo info;
    return ::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
  }
  void keep(int signal) { caught_ = signal; }
  int caught() const { return caught_; }

 private:
  sigset_t before_;
  int fd_ = -1;
  int caught_ = 0;
};

SpoolerRun failed(SpoolerRun::End end, int error, const std::string& what = "") {
  SpoolerRun run;
  run.end = end;
  run.error = {error, what + error_text(error)};
  return run;
}

// The child's side, between fork and exec: only calls that are safe there.
// A failure, of dup2 or of exec, is written to report as its error number.
[[noreturn]] void become_lp(const char* lp, char* const* argv, int job, int answer, int report) {
  if (::dup2(job, STDIN_FILENO) >= 0 && ::dup2(answer, STDOUT_FILENO) >= 0) {
    for (int signal : group_signals) ::signal(signal, SIG_IGN);
    ::signal(SIGPIPE, SIG_DFL);  // ignored by kesto, not by lp
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(lp, argv, environ);
  }
  int error = errno;
  ssize_t written = ::write(report, &error, sizeof error);
  ::_exit(written == static_cast<ssize_t>(sizeof error) ? 126 : 127);
}

// Waits for a child that is known to end.
void reap(pid_t pid) {
  int status;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// lp's process, or the error number that kept it from starting (a failed
// dup2 or exec in the child included).
int start_lp(const std::string& lp, const std::vector<std::string>& arguments, int job, int answer, pid_t& pid) {
  std::vector<char*> argv = {const_cast<char*>("lp")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  pid = ::fork();
  if (pid == 0) become_lp(lp.c_str(), argv.data(), job, answer, report[1]);
  int error = pid < 0 ? errno : 0;
  ::close(report[1]);
  // The report's end closes at the exec; a number before it says why not.
  while (pid > 0 && ::read(report[0], &error, sizeof error) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (pid > 0 && error != 0) reap(pid);
  return error;
}

// False at the end of the answer. Only its start matters: the rest is read
// and dropped, so that lp never waits on a full pipe.
bool read_answer(int fd, std::string& answer) {
  char buffer[4096];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR;
  if (answer.size() < 65536) answer.append(buffer, static_cast<std::size_t>(n));
  return n > 0;
}

// Once lp has ended: whatever it wrote, without waiting for a process it
// left behind that still holds the pipe.
void read_rest(int fd, std::string& answer) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  while (read_answer(fd, answer)) {
  }
}

SpoolerRun ended(int status) {
  SpoolerRun run;
  run.end = WIFEXITED(status) ? SpoolerRun::exited : SpoolerRun::killed;
  run.number = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
  return run;
}

int64_t now_ms() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// lp's end, once the signals so far show it; nullopt while it runs. The
// first ending signal is kept, and starts the grace.
std::optional<SpoolerRun> next_event(pid_t pid, SignalWatch& watch) {
  for (int signal; (signal = watch.next()) != 0;) {
    if (signal != SIGCHLD) {
      if (watch.caught() == 0) watch.keep(signal);
      continue;
    }
    int status;
    pid_t waited = ::waitpid(pid, &status, WNOHANG);
    if (waited == pid) return ended(status);
    if (waited < 0 && errno != EINTR) return failed(SpoolerRun::not_awaited, errno);
  }
  return std::nullopt;
}

// Ends lp for good and awaits it.
SpoolerRun cut_short(pid_t pid) {
  ::kill(pid, SIGKILL);
  reap(pid);
  SpoolerRun run;
  run.end = SpoolerRun::cut_short;
  return run;
}

// Reads lp's answer as it comes until lp ends, or until the grace that an
// ending signal starts has passed.
SpoolerRun await_lp(pid_t pid, int answer, SignalWatch& watch) {
  std::string said;
  bool answering = true;
  int64_t deadline = 0;
  for (;;) {
    int wait = deadline == 0 ? -1 : static_cast<int>(std::max<int64_t>(0, deadline - now_ms()));
    struct pollfd watched[2] = {{watch.fd(), POLLIN, 0}, {answering ? answer : -1, POLLIN, 0}};
    if (::poll(watched, 2, wait) < 0 && errno != EINTR) {
      int error = errno;
      cut_short(pid);
      return failed(SpoolerRun::not_awaited, error);
    }
    if (watched[1].revents != 0) answering = read_answer(answer, said);
    std::optional<SpoolerRun> run = next_event(pid, watch);
    if (!run && watch.caught() != 0 && deadline == 0) deadline = now_ms() + grace_ms;
    if (!run && deadline != 0 && now_ms() >= deadline) run = cut_short(pid);
    if (run) {
      read_rest(answer, said);
      run->answer = std::move(said);
      run->interrupted_by = watch.caught();
      return *run;
    }
  }
}

}  // namespace

SpoolerRun run_lp(const std::string& lp, const std::vector<std::string>& arguments, int job) {
  keep_child_statuses();
  struct stat st;
  if (::fstat(job, &st) != 0 || ::lseek(job, 0, SEEK_SET) != 0)
    return failed(SpoolerRun::not_started, errno, "the job's temporary file: ");
  SignalWatch watch;
  if (watch.fd() < 0) return failed(SpoolerRun::not_started, errno);
  int answer[2];
  if (::pipe2(answer, O_CLOEXEC) != 0) return failed(SpoolerRun::not_started, errno);
  pid_t pid = 0;
  int error = start_lp(lp, arguments, job, answer[1], pid);
  ::close(answer[1]);
  SpoolerRun run = error != 0 ? failed(SpoolerRun::not_started, error) : await_lp(pid, answer[0], watch);
  ::close(answer[0]);
  off_t read_to = ::lseek(job, 0, SEEK_CUR);
  run.job_size = static_cast<uint64_t>(st.st_size);
  run.bytes_read = read_to >= 0 ? static_cast<uint64_t>(read_to) : run.job_size;
  return run;
}

}  // namespace kesto::platform::native
