// SPDX-License-Identifier: MIT
// The pages of a PDF that, printed on both sides of the paper, give the
// same leaves as the job: every sheet in order, and a blank page where a
// leaf of a duplex job has only one side printed.
#pragma once

#include <cstddef>
#include <vector>

#include "pcl/page_model.h"
#include "preview/sheet_look.h"

namespace kesto::preview {

struct PrintedPage {
  int sheet;        ///< the sheet's number, 0 for a blank page
  PaperSize paper;  ///< a blank back has the paper of its front, a blank front that of its back
};

/// The pages sheet by sheet, as the job streams. Until a job prints duplex
/// each sheet takes one page. From its first duplex sheet on, every front
/// takes an odd page and every back an even one, a simplex sheet counting
/// as a front: a blank page fills the gap. No blank page follows the last
/// sheet.
class PrintedPages {
 public:
  /// The pages for the next sheet: a blank one where its leaf needs it,
  /// then the sheet's own.
  std::vector<PrintedPage> next(const pcl::Sheet& sheet);

 private:
  bool duplex_ = false;
  std::size_t pages_ = 0;
  PaperSize last_paper_{0, 0};
};

}  // namespace kesto::preview
