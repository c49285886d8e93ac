// SPDX-License-Identifier: MIT
// kesto.exe is one static program: the options that need a module of their
// own are not available there, and say so.
#include <cerrno>

#include "platform/native.h"

namespace kesto::platform::native {

Opened<Module> load_module(const std::string& name) {
  return {nullptr, Error{ENOSYS, "kesto-" + name + ": modules are not available in kesto.exe"}};
}

}  // namespace kesto::platform::native
