// SPDX-License-Identifier: MIT
// Pages for double-sided printing; see printed_pages.h.
#include "preview/printed_pages.h"

#include <algorithm>

namespace kesto::preview {

std::vector<PrintedPage> printed_pages(const pcl::PageModel& model) {
  std::vector<PrintedPage> pages;
  bool any_duplex = std::any_of(model.sheets.begin(), model.sheets.end(), [](const pcl::Sheet& s) { return s.duplex; });
  for (const pcl::Sheet& sheet : model.sheets) {
    if (any_duplex) {
      // A blank back has the paper of its front; a blank front that of its back.
      bool front = sheet.side == pcl::Side::front;
      bool after_front = pages.size() % 2 == 1;
      if (front && after_front) pages.push_back({nullptr, pages.back().paper});
      if (!front && !after_front) pages.push_back({nullptr, &sheet});
    }
    pages.push_back({&sheet, &sheet});
  }
  return pages;
}

}  // namespace kesto::preview
