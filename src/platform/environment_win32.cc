// Environment variables and system error texts on Windows. Names are looked
// up by the system's own rule, which ignores letter case, so a variable set
// as "kesto" in a command window is found too.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace kesto::platform {

const char* env_lookup(const char* name) { return std::getenv(name); }

std::string error_text(int error) { return std::strerror(error); }

}  // namespace kesto::platform
