// SPDX-License-Identifier: MIT
// A program as execvp would find it on PATH, but looked up before any work
// is done, so that a missing one is known at once.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix_io.h"

namespace kesto::platform::native {

FoundProgram find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/bin:/usr/bin";
  int error = ENOENT;
  for (std::string::size_type start = 0;;) {
    std::string::size_type end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (::access(candidate.c_str(), X_OK) == 0) return {candidate, 0};
      error = EACCES;
    }
    if (end == std::string::npos) return {{}, error};
    start = end + 1;
  }
}

}  // namespace kesto::platform::native
