// SPDX-License-Identifier: MIT
// The rules by which Windows file arguments are read, kept apart from the
// system calls so that they can be tested on any system.
#pragma once

#include <cstdint>
#include <string>

namespace kesto::platform {

/// The argument up to its last ':', '\' or '/', lower-cased in ASCII only;
/// the system's search reports names without their directory.
std::string windows_directory_prefix(const std::string& argument);

/// Only ordinary files match a file argument: no directories, hidden or
/// system files. The attributes are those the search reports.
bool is_ordinary_file(uint32_t attributes);

}  // namespace kesto::platform
