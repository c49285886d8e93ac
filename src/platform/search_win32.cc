// SPDX-License-Identifier: MIT
// File arguments on Windows: the system's directory search, which matches
// a plain name as well as a wildcard pattern. Entries come in the order the
// search yields them.
#include <windows.h>

#include "platform/errors_win32.h"
#include "platform/file_id_win32.h"
#include "platform/native.h"
#include "platform/windows_names.h"

namespace kesto::platform::native {
namespace {

static_assert(FILE_ATTRIBUTE_HIDDEN == 0x2 && FILE_ATTRIBUTE_SYSTEM == 0x4 && FILE_ATTRIBUTE_DIRECTORY == 0x10);

bool has_wildcard(const std::string& argument) { return argument.find_first_of("*?") != std::string::npos; }

// Why an argument gave nothing, in the words the other systems use.
NotFound why_not_found(const std::string& argument) {
  if (has_wildcard(argument)) return {NotFound::no_match, {}};
  DWORD attributes = ::GetFileAttributesA(argument.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return {NotFound::system_error, error_of(errno_from(::GetLastError()))};
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {NotFound::directory, {}};
  return {NotFound::not_regular, {}};
}

}  // namespace

// The system's search yields a directory's entries in its own order, so
// they are taken as it gives them.
std::unique_ptr<FileCursor> search_files(const std::string& argument) {
  FileSearch search;
  WIN32_FIND_DATAA entry;
  HANDLE found = ::FindFirstFileA(argument.c_str(), &entry);
  if (found == INVALID_HANDLE_VALUE) {
    search.not_found = why_not_found(argument);
    return std::make_unique<ListedFiles>(std::move(search));
  }
  std::string prefix = windows_directory_prefix(argument);
  do {
    if (!is_ordinary_file(entry.dwFileAttributes)) continue;
    std::string name = entry.cFileName;
    std::string path = prefix + name;
    FileId id = file_id_of(path);
    search.files.push_back({std::move(path), std::move(name), id, has_wildcard(argument)});
  } while (::FindNextFileA(found, &entry));
  ::FindClose(found);
  if (search.files.empty()) search.not_found = why_not_found(argument);
  return std::make_unique<ListedFiles>(std::move(search));
}

}  // namespace kesto::platform::native
