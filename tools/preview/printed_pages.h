// SPDX-License-Identifier: MIT
// The pages of a PDF that, printed on both sides of the paper, give the
// same leaves as the job: every sheet in order, and a blank page where a
// leaf of a duplex job has only one side printed.
#pragma once

#include <vector>

#include "pcl/page_model.h"

namespace kesto::preview {

struct PrintedPage {
  const pcl::Sheet* sheet;  ///< nullptr for a blank page
  const pcl::Sheet* paper;  ///< the sheet whose paper the page has
};

/// A job without duplex sheets gives one page per sheet. Once a job prints
/// duplex, every front takes an odd page and every back an even one, a
/// simplex sheet counting as a front: a blank page fills the gap. No blank
/// page follows the last sheet.
std::vector<PrintedPage> printed_pages(const pcl::PageModel& model);

}  // namespace kesto::preview
