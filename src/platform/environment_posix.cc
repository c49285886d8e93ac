// Environment variables and system error texts.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace kesto::platform {

const char* env_lookup(const char* name) { return std::getenv(name); }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace kesto::platform
