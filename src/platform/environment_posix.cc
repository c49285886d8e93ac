// Environment variables and the system's error messages.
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
