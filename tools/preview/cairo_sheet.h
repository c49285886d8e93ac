// SPDX-License-Identifier: MIT
// One sheet of the page model drawn with cairo, the same drawing on every
// kind of surface: a PDF page for printing, a PNG picture for the screen.
#pragma once

#include <cairo.h>

#include "pcl/page_model.h"

namespace kesto::preview {

/// What the printer puts on the paper: shaded rectangles, the tab labels
/// and every character at its place, as text. The context's unit is the
/// dot, from the paper's top-left corner.
void draw_printed(cairo_t* cr, const pcl::Sheet& sheet);

/// The sheet as the screen shows it: the caption in a band
/// caption_height_dots high, the paper below it with its edge, what is
/// printed, and the lost characters red in red boxes. The context's unit
/// is the dot, from the band's top-left corner.
void draw_screen_picture(cairo_t* cr, const pcl::Sheet& sheet);

}  // namespace kesto::preview
