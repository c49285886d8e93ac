// SPDX-License-Identifier: MIT
// lp's run on POSIX. lp is started without a shell (the arguments are words,
// so nothing in a title can reach it as an option), with the signal
// dispositions kesto was started with; kesto meanwhile watches the signals
// that end a run together with lp's end and answer, so that a signal ends
// lp (the spooler drops a request lp had not completed) and is said at once.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/lp_run_posix.h"
#include "platform/native.h"
#include "platform/signals_posix.h"

extern char** environ;

namespace kesto::platform::native {
namespace {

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

int spawn_lp(const std::string& lp, const std::vector<std::string>& arguments, int job, int answer, pid_t& pid) {
  std::vector<char*> argv = {const_cast<char*>("lp")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, job, STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, answer, STDOUT_FILENO);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);  // ignored by kesto, not by lp
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // posix_spawn reports a failed dup2 or exec in the child as its result.
  int error = ::posix_spawn(&pid, lp.c_str(), &actions, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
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

// Asks lp to end, then makes it end: it is gone, and awaited, within half a
// second.
void end_lp(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int tries = 0; tries < 50; ++tries) {
    int status;
    if (::waitpid(pid, &status, WNOHANG) != 0) return;
    struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  ::kill(pid, SIGKILL);
  int status;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// What came first of lp's end and an ending signal. nullopt: neither yet.
std::optional<SpoolerRun> next_event(pid_t pid, SignalWatch& watch) {
  for (int signal; (signal = watch.next()) != 0;) {
    if (signal != SIGCHLD) {
      watch.keep(signal);
      end_lp(pid);
      SpoolerRun run;
      run.end = SpoolerRun::interrupted;
      run.number = signal;
      return run;
    }
    int status;
    pid_t waited = ::waitpid(pid, &status, WNOHANG);
    if (waited == pid) return ended(status);
    if (waited < 0 && errno != EINTR) return failed(SpoolerRun::not_awaited, errno);
  }
  return std::nullopt;
}

SpoolerRun await_lp(pid_t pid, int answer, SignalWatch& watch) {
  std::string said;
  bool answering = true;
  for (;;) {
    struct pollfd watched[2] = {{watch.fd(), POLLIN, 0}, {answering ? answer : -1, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0 && errno != EINTR) {
      int error = errno;
      end_lp(pid);
      return failed(SpoolerRun::not_awaited, error);
    }
    if (watched[1].revents != 0) answering = read_answer(answer, said);
    if (std::optional<SpoolerRun> run = next_event(pid, watch)) {
      read_rest(answer, said);
      run->answer = std::move(said);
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
  int error = spawn_lp(lp, arguments, job, answer[1], pid);
  ::close(answer[1]);
  SpoolerRun run = error != 0 ? failed(SpoolerRun::not_started, error) : await_lp(pid, answer[0], watch);
  ::close(answer[0]);
  off_t read_to = ::lseek(job, 0, SEEK_CUR);
  run.job_size = static_cast<uint64_t>(st.st_size);
  run.bytes_read = read_to >= 0 ? static_cast<uint64_t>(read_to) : run.job_size;
  return run;
}

}  // namespace kesto::platform::native
