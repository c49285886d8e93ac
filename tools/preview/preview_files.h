// SPDX-License-Identifier: MIT
// Where the preview goes: files, standard output, a directory of
// pictures, and the HTML page that holds them all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pcl/page_model.h"

namespace kesto::preview {

/// Writes the bytes to the file, or to standard output for "-"; the
/// message on failure.
std::optional<std::string> write_output(const std::string& path, const std::string& bytes);

/// prefix-001.extension and onwards, one name per sheet of the model.
std::vector<std::string> numbered_names(const pcl::PageModel& model, const std::string& prefix,
                                        const std::string& extension);

/// Removes directory/stem-NNN.svg and .png, the names numbered_names
/// gives, where NNN is past the model's last sheet: the pictures of an
/// earlier run of a longer job. The message of the first failure.
std::optional<std::string> remove_stale_pictures(const pcl::PageModel& model, const std::string& directory,
                                                 const std::string& stem);

/// One HTML page holding every sheet's SVG picture, in order.
std::string html_page(const pcl::PageModel& model, const std::string& title);

}  // namespace kesto::preview
