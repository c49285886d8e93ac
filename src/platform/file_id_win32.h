// SPDX-License-Identifier: MIT
// File identity on Windows: the volume and the file index, as the system
// reports them for an open handle.
#pragma once

#include <windows.h>

#include <string>

#include "platform/system.h"

namespace kesto::platform {

inline FileId file_id_of(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (file == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(file, &info)) return {};
  return {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

/// The identity of an open handle's file when it is a file on a disk; all
/// zero for a console, a pipe or a device.
inline FileId disk_file_id_of(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE || ::GetFileType(file) != FILE_TYPE_DISK) return {};
  return file_id_of(file);
}

/// The identity of a file named by path, all zero when it cannot be opened.
inline FileId file_id_of(const std::string& path) {
  HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  FileId id = file_id_of(file);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  return id;
}

}  // namespace kesto::platform
