// SPDX-License-Identifier: MIT
// File arguments on POSIX: an argument that names something readable (a
// regular file, a FIFO, a device) names itself; an argument with a wildcard
// character is also a glob(3) pattern, of which only regular files match,
// in byte order.
#include <glob.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/native.h"

namespace kesto::platform::native {
namespace {

FileId id_of(const struct stat& st) { return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}; }

// The identity of a regular file, or nothing for anything else.
std::optional<FileId> regular_file(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return id_of(st);
}

FoundFile found(std::string path, FileId id, bool matched) {
  std::string::size_type slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return {std::move(path), std::move(name), id, matched};
}

bool has_wildcard(const std::string& argument) { return argument.find_first_of("*?[") != std::string::npos; }

// What the user named is read even when it is no regular file (a FIFO such
// as the one <(command) names, a device), but a directory or a socket
// cannot be read as a file.
std::optional<NotFound> unreadable_kind(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return NotFound{NotFound::directory, {}};
  if (S_ISSOCK(st.st_mode)) return NotFound{NotFound::not_regular, {}};
  return std::nullopt;
}

std::vector<FoundFile> matches(const std::string& pattern) {
  std::vector<FoundFile> files;
  glob_t found_paths{};
  if (::glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found_paths) == 0) {
    // Sorted as the glob's own strings, so that thousands of matches cost
    // no more than the pointers moved and one copy each.
    std::vector<std::pair<const char*, FileId>> paths;
    paths.reserve(found_paths.gl_pathc);
    for (std::size_t i = 0; i < found_paths.gl_pathc; ++i)
      if (std::optional<FileId> id = regular_file(found_paths.gl_pathv[i]))
        paths.emplace_back(found_paths.gl_pathv[i], *id);
    // Byte order, whatever the locale.
    std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    files.reserve(paths.size());
    for (const auto& [path, id] : paths) files.push_back(found(path, id, true));
  }
  ::globfree(&found_paths);
  return files;
}

}  // namespace

FileSearch find_files(const std::string& argument) {
  FileSearch search;
  struct stat st;
  if (::stat(argument.c_str(), &st) == 0) {
    std::optional<NotFound> unreadable = unreadable_kind(st);
    if (!unreadable) {
      search.files.push_back(found(argument, id_of(st), false));
      return search;
    }
    search.not_found = *unreadable;
  } else {
    search.not_found = {NotFound::system_error, error_of(errno)};
  }
  if (!has_wildcard(argument)) return search;
  search.files = matches(argument);
  if (search.not_found.why == NotFound::system_error) search.not_found = {NotFound::no_match, {}};
  return search;
}

}  // namespace kesto::platform::native
