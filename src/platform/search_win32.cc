// File arguments on Windows: the system's directory search, which matches
// a plain name as well as a wildcard pattern. Only ordinary files count:
// no directories, no hidden or system files. Entries come in the order the
// search yields them.
#include <windows.h>

#include "platform/file_id_win32.h"
#include "platform/platform.h"

namespace kesto::platform {
namespace {

constexpr DWORD not_ordinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The argument up to its last drive or directory separator, lower-cased in
// ASCII only; the search reports names without their directory.
std::string directory_prefix(const std::string& argument) {
  std::string::size_type end = argument.find_last_of(":\\/");
  if (end == std::string::npos) return {};
  std::string prefix = argument.substr(0, end + 1);
  for (char& c : prefix)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return prefix;
}

}  // namespace

std::vector<FoundFile> find_files(const std::string& argument) {
  std::vector<FoundFile> files;
  WIN32_FIND_DATAA entry;
  HANDLE search = ::FindFirstFileA(argument.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return files;
  std::string prefix = directory_prefix(argument);
  do {
    if ((entry.dwFileAttributes & not_ordinary) != 0) continue;
    std::string name = entry.cFileName;
    std::string path = prefix + name;
    FileId id = file_id_of(path);
    files.push_back({std::move(path), std::move(name), id});
  } while (::FindNextFileA(search, &entry));
  ::FindClose(search);
  return files;
}

}  // namespace kesto::platform
