// SPDX-License-Identifier: MIT
// Where the preview goes: files, standard output, a directory of
// pictures, and the HTML page that holds them all.
#pragma once

#include <optional>
#include <string>

namespace kesto::preview {

/// prefix-001.extension for sheet 1, and so on.
std::string numbered_name(const std::string& prefix, int number, const std::string& extension);

/// Removes directory/stem-NNN.svg and .png, the names numbered_name
/// gives, where NNN is past the job's last sheet: the pictures of an
/// earlier run of a longer job. The message of the first failure.
std::optional<std::string> remove_stale_pictures(int last_sheet, const std::string& directory,
                                                 const std::string& stem);

/// An HTML page holding every sheet's SVG picture, in order: its start,
/// the pictures, its end.
std::string html_start(const std::string& title);
std::string html_end();

}  // namespace kesto::preview
