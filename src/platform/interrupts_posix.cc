// SPDX-License-Identifier: MIT
// Holding off the signals that end a run while the whole job is handed to
// the spooler and the last messages are said. The signals keep their own
// dispositions (no handler, no state): held, they wait in the mask and end
// the process as they would have once the hold goes. lp's run watches them
// meanwhile, so that one that comes ends lp within half a second and is
// said.
#include "platform/native.h"
#include "platform/signals_posix.h"

namespace kesto::platform::native {
namespace {

class PosixHold final : public InterruptHold {
 private:
  BlockedSignals held_;
};

}  // namespace

std::unique_ptr<InterruptHold> hold_interrupts() { return std::make_unique<PosixHold>(); }

}  // namespace kesto::platform::native

namespace kesto::platform {

// A new thread takes its mask from the thread that starts it.
std::thread start_helper_thread(std::function<void()> body) {
  native::BlockedSignals held;
  return std::thread(std::move(body));
}

}  // namespace kesto::platform
