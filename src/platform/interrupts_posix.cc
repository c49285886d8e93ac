// SPDX-License-Identifier: MIT
// Holding off SIGINT, SIGTERM and SIGHUP while the whole job is handed to
// the spooler: a handover cut short could leave a half-made job in the
// queue. The signals keep their own dispositions (no handler, no state):
// held, they wait in the mask and end the process as they would have once
// the hold goes. Until then nothing else runs but the handover and the last
// messages.
#include <signal.h>

#include "platform/native.h"

namespace kesto::platform::native {
namespace {

class PosixHold final : public InterruptHold {
 public:
  PosixHold() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~PosixHold() override { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  PosixHold(const PosixHold&) = delete;
  PosixHold& operator=(const PosixHold&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

std::unique_ptr<InterruptHold> hold_interrupts() { return std::make_unique<PosixHold>(); }

}  // namespace kesto::platform::native
