// SPDX-License-Identifier: MIT
// One sheet of the page model drawn as an SVG picture at true size.
#pragma once

#include <string>

#include "pcl/page_model.h"

namespace kesto::preview {

/// A complete SVG document: the paper with everything the printer put on
/// it, lost characters marked in red, and a caption above the paper that
/// names the sheet and, in duplex jobs, its side of the leaf.
std::string svg_sheet(const pcl::Sheet& sheet);

}  // namespace kesto::preview
