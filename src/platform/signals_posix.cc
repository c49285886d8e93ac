// SPDX-License-Identifier: MIT
// See signals_posix.h. The one piece of process-wide state in kesto lives
// here: a signal handler can only find the file it must remove through a
// static, which is written only while the signals are blocked.
#include "platform/signals_posix.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace kesto::platform::native {
namespace {

constexpr int ending[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
static_assert(std::size(ending) <= 16, "RemovedOnSignal keeps 16 dispositions");

bool ignored(int signal) {
  struct sigaction now;
  return ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// The file that a signal removes before the run ends, or "".
char removed_path[PATH_MAX];

extern "C" void remove_then_end(int signal) {
  int saved = errno;
  if (removed_path[0] != '\0') ::unlink(removed_path);
  // Ends the process as the signal would have without the handler: the
  // status says which signal it was.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  errno = saved;
}

}  // namespace

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : ending)
    if (!ignored(signal)) sigaddset(&set, signal);
  return set;
}

std::optional<int> pending_ending_signal() {
  sigset_t waiting;
  if (::sigpending(&waiting) != 0) return std::nullopt;
  sigset_t watched = ending_signals();
  for (int signal : ending)
    if (sigismember(&waiting, signal) == 1 && sigismember(&watched, signal) == 1) return signal;
  return std::nullopt;
}

BlockedSignals::BlockedSignals() {
  sigset_t set = ending_signals();
  ::pthread_sigmask(SIG_BLOCK, &set, &before_);
}

BlockedSignals::~BlockedSignals() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

// The caller holds the signals while the file is made and this arms, so
// that no signal finds the file unguarded.
RemovedOnSignal::RemovedOnSignal(const std::string& path) {
  BlockedSignals held;
  std::snprintf(removed_path, sizeof removed_path, "%s", path.c_str());
  struct sigaction remove {};
  remove.sa_handler = remove_then_end;
  sigfillset(&remove.sa_mask);
  remove.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(ending); ++i) {
    ::sigaction(ending[i], nullptr, &before_[i]);
    if (before_[i].sa_handler == SIG_DFL) ::sigaction(ending[i], &remove, nullptr);
  }
  armed_ = true;
}

RemovedOnSignal::~RemovedOnSignal() {
  if (armed_) drop();
}

int RemovedOnSignal::commit(const std::string& name) {
  BlockedSignals held;
  int error = ::rename(removed_path, name.c_str()) == 0 ? 0 : errno;
  if (error == 0) disarm();
  return error;
}

void RemovedOnSignal::drop() {
  BlockedSignals held;
  ::unlink(removed_path);
  disarm();
}

void RemovedOnSignal::disarm() {
  removed_path[0] = '\0';
  for (std::size_t i = 0; i < std::size(ending); ++i)
    if (before_[i].sa_handler == SIG_DFL) ::sigaction(ending[i], &before_[i], nullptr);
  armed_ = false;
}

}  // namespace kesto::platform::native
