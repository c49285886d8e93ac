// SPDX-License-Identifier: MIT
// File arguments on POSIX: an argument that names something readable (a
// regular file, a FIFO, a device) names itself; an argument with a wildcard
// character is also a pattern (pattern_posix.h), of which only regular
// files match, in byte order.
#include <sys/stat.h>

#include <cerrno>

#include "platform/native.h"
#include "platform/pattern_posix.h"

namespace kesto::platform::native {
namespace {

FileId id_of(const struct stat& st) { return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}; }

bool has_wildcard(const std::string& argument) { return argument.find_first_of("*?[") != std::string::npos; }

// What the user named is read even when it is no regular file (a FIFO such
// as the one <(command) names, a device), but a directory or a socket
// cannot be read as a file.
std::optional<NotFound> unreadable_kind(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return NotFound{NotFound::directory, {}};
  if (S_ISSOCK(st.st_mode)) return NotFound{NotFound::not_regular, {}};
  return std::nullopt;
}

}  // namespace

std::unique_ptr<FileCursor> search_files(const std::string& argument) {
  FileSearch search;
  struct stat st;
  if (::stat(argument.c_str(), &st) == 0) {
    std::optional<NotFound> unreadable = unreadable_kind(st);
    if (!unreadable) {
      search.files.push_back(found_file(argument, id_of(st), false));
      return std::make_unique<ListedFiles>(std::move(search));
    }
    search.not_found = *unreadable;
  } else {
    search.not_found = {NotFound::system_error, error_of(errno)};
  }
  if (!has_wildcard(argument)) return std::make_unique<ListedFiles>(std::move(search));
  if (search.not_found.why == NotFound::system_error) search.not_found = {NotFound::no_match, {}};
  return match_pattern(argument, search.not_found);
}

}  // namespace kesto::platform::native
