// SPDX-License-Identifier: MIT
// The signals that ask a run to end, as the POSIX files of this folder
// handle them: held through the spooler's handover, watched while lp runs,
// and, while a file output is being made beside its name, caught to remove
// that file first.
#pragma once

#include <signal.h>

#include <optional>
#include <string>

namespace kesto::platform::native {

/// The signals that end a run by default (hang-up, interrupt, quit,
/// terminate, the alarms and limits), less those ignored since kesto
/// started: an ignored one must stay ignored, held or not.
sigset_t ending_signals();

/// One of ending_signals() that is blocked and waits, if one does.
std::optional<int> pending_ending_signal();

/// While it lives, a signal that ends the run removes the file at path
/// before it ends the process; commit or drop ends that, with the signals
/// held, so that the file is either renamed or removed, never left behind.
/// One at a time: the signal handler knows only one path.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  /// Renames the file to name; the error number, or 0.
  int commit(const std::string& name);
  /// Removes the file.
  void drop();

 private:
  void disarm();
  bool armed_ = false;
  struct sigaction before_[16];
};

/// Blocks the ending signals for one scope; a signal that came meanwhile
/// acts when the scope ends, as it would have at once.
class BlockedSignals {
 public:
  BlockedSignals();
  ~BlockedSignals();
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t before_;
};

}  // namespace kesto::platform::native
