// SPDX-License-Identifier: MIT
// A file pattern matched one directory at a time, in the manner of
// glob(3) (each part of the path matched as fnmatch(3) does, with a
// leading dot matched only by a dot), but yielding the regular files it
// matches one by one, in byte order of their paths, in memory that does
// not grow with the number of files.
//
// Invariants:
//   - a part of the pattern without wildcard characters is taken as
//     written (its backslashes escaping the next character); a part with
//     them is matched against the entries of its directory;
//   - each directory holds a window of its next matching entries, at most
//     window_bytes of them, taken in order; once the window is spent and
//     the directory held more, it is read again for the entries after the
//     last one taken;
//   - the entries of a part followed by another compare as if followed by
//     '/', so that the order of the paths is that of strcmp on the whole
//     path, as sorting every match at once would give.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/system.h"

namespace kesto::platform::native {

inline constexpr std::size_t pattern_window_bytes = 256 * 1024;

/// The regular file at path, by whatever links lead to it.
std::optional<FileId> regular_file_id(const char* path);
/// A found file: its path, and its name after the last slash.
FoundFile found_file(std::string path, FileId id, bool matched);

/// The regular files that pattern matches; if_none when there are none.
std::unique_ptr<FileCursor> match_pattern(const std::string& pattern, NotFound if_none,
                                          std::size_t window_bytes = pattern_window_bytes);

}  // namespace kesto::platform::native
