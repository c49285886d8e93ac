// File arguments on POSIX: an existing regular file names itself; anything
// else is a glob(3) pattern. Only regular files match, in byte order.
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace kesto::platform {
namespace {

bool is_regular_file(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

FoundFile found(std::string path) {
  std::string::size_type slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return {std::move(path), std::move(name)};
}

}  // namespace

std::vector<FoundFile> find_files(const std::string& argument) {
  std::vector<FoundFile> files;
  if (is_regular_file(argument.c_str())) {
    files.push_back(found(argument));
    return files;
  }
  glob_t matches{};
  if (::glob(argument.c_str(), GLOB_NOSORT, nullptr, &matches) == 0) {
    // Sorted as the glob's own strings, so that thousands of matches cost
    // no more than the pointers moved and one copy each.
    std::vector<const char*> paths;
    paths.reserve(matches.gl_pathc);
    for (std::size_t i = 0; i < matches.gl_pathc; ++i)
      if (is_regular_file(matches.gl_pathv[i])) paths.push_back(matches.gl_pathv[i]);
    // Byte order, whatever the locale.
    std::sort(paths.begin(), paths.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    files.reserve(paths.size());
    for (const char* path : paths) files.push_back(found(path));
  }
  ::globfree(&matches);
  return files;
}

}  // namespace kesto::platform
