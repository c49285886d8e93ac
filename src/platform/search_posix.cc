// File arguments on POSIX: an existing regular file names itself; anything
// else is a glob(3) pattern. Only regular files match, in byte order.
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/native.h"

namespace kesto::platform::native {
namespace {

// The identity of a regular file, or nothing for anything else.
std::optional<FileId> regular_file(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

FoundFile found(std::string path, FileId id) {
  std::string::size_type slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return {std::move(path), std::move(name), id};
}

}  // namespace

std::vector<FoundFile> find_files(const std::string& argument) {
  std::vector<FoundFile> files;
  if (std::optional<FileId> id = regular_file(argument.c_str())) {
    files.push_back(found(argument, *id));
    return files;
  }
  glob_t matches{};
  if (::glob(argument.c_str(), GLOB_NOSORT, nullptr, &matches) == 0) {
    // Sorted as the glob's own strings, so that thousands of matches cost
    // no more than the pointers moved and one copy each.
    std::vector<std::pair<const char*, FileId>> paths;
    paths.reserve(matches.gl_pathc);
    for (std::size_t i = 0; i < matches.gl_pathc; ++i)
      if (std::optional<FileId> id = regular_file(matches.gl_pathv[i])) paths.emplace_back(matches.gl_pathv[i], *id);
    // Byte order, whatever the locale.
    std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    files.reserve(paths.size());
    for (const auto& [path, id] : paths) files.push_back(found(path, id));
  }
  ::globfree(&matches);
  return files;
}

}  // namespace kesto::platform::native
