// SPDX-License-Identifier: MIT
// Environment variables and the system's error messages, through the C
// library on every system. On Windows, names are looked up by that
// system's own rule, which ignores letter case, so a variable set as
// "kesto" in a command window is found too.
#include <cstdlib>
#include <cstring>

#include "platform/native.h"

namespace kesto::platform::native {

std::optional<std::string> environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string error_text(int code) { return std::strerror(code); }

}  // namespace kesto::platform::native
