// SPDX-License-Identifier: MIT
// The C library's error numbers for the Windows errors kesto meets, so that
// messages read the same as on other systems.
#pragma once

#include <windows.h>

#include <cerrno>

namespace kesto::platform {

inline int errno_from(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

}  // namespace kesto::platform
