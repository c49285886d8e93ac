// Where the pictures go: one SVG file per sheet, or one HTML page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pcl/page_model.h"

namespace kesto::preview {

/// Writes directory/<stem>-001.svg and onwards, one per sheet, and returns
/// their paths; on failure, the message in error.
std::vector<std::string> write_svg_files(const pcl::PageModel& model, const std::string& directory,
                                         const std::string& stem, std::string& error);

/// One HTML page holding every sheet's picture, in order.
std::string html_page(const pcl::PageModel& model, const std::string& title);

/// Writes the bytes to the file; the message on failure.
std::optional<std::string> write_file(const std::string& path, const std::string& bytes);

}  // namespace kesto::preview
