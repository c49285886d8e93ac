// SPDX-License-Identifier: MIT
// See windows_names.h.
#include "platform/windows_names.h"

namespace kesto::platform {
namespace {

// FILE_ATTRIBUTE_HIDDEN, _SYSTEM and _DIRECTORY of the Windows headers.
constexpr uint32_t hidden = 0x2, system_file = 0x4, directory = 0x10;

}  // namespace

std::string windows_directory_prefix(const std::string& argument) {
  std::string::size_type end = argument.find_last_of(":\\/");
  if (end == std::string::npos) return {};
  std::string prefix = argument.substr(0, end + 1);
  for (char& c : prefix)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return prefix;
}

bool is_ordinary_file(uint32_t attributes) { return (attributes & (hidden | system_file | directory)) == 0; }

}  // namespace kesto::platform
