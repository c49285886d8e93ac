// File arguments on Windows: the system's directory search, which matches
// a plain name as well as a wildcard pattern. Entries come in the order the
// search yields them.
#include <windows.h>

#include "platform/file_id_win32.h"
#include "platform/native.h"
#include "platform/windows_names.h"

namespace kesto::platform::native {

static_assert(FILE_ATTRIBUTE_HIDDEN == 0x2 && FILE_ATTRIBUTE_SYSTEM == 0x4 && FILE_ATTRIBUTE_DIRECTORY == 0x10);

std::vector<FoundFile> find_files(const std::string& argument) {
  std::vector<FoundFile> files;
  WIN32_FIND_DATAA entry;
  HANDLE search = ::FindFirstFileA(argument.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return files;
  std::string prefix = windows_directory_prefix(argument);
  do {
    if (!is_ordinary_file(entry.dwFileAttributes)) continue;
    std::string name = entry.cFileName;
    std::string path = prefix + name;
    FileId id = file_id_of(path);
    files.push_back({std::move(path), std::move(name), id});
  } while (::FindNextFileA(search, &entry));
  ::FindClose(search);
  return files;
}

}  // namespace kesto::platform::native
