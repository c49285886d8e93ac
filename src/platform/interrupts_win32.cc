// SPDX-License-Identifier: MIT
// Windows has no spooler handover to protect: Ctrl-C keeps the system's
// default, and a hold holds nothing.
#include "platform/native.h"

namespace kesto::platform::native {

std::unique_ptr<InterruptHold> hold_interrupts() { return std::make_unique<InterruptHold>(); }

}  // namespace kesto::platform::native

namespace kesto::platform {

std::thread start_helper_thread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace kesto::platform
