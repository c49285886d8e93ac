// SPDX-License-Identifier: MIT
// Pages for double-sided printing; see printed_pages.h.
#include "preview/printed_pages.h"

namespace kesto::preview {

std::vector<PrintedPage> PrintedPages::next(const pcl::Sheet& sheet) {
  std::vector<PrintedPage> pages;
  PaperSize paper = paper_points(sheet);
  duplex_ = duplex_ || sheet.duplex;
  if (duplex_) {
    bool front = sheet.side == pcl::Side::front;
    bool after_front = pages_ % 2 == 1;
    if (front && after_front) pages.push_back({0, last_paper_});
    if (!front && !after_front) pages.push_back({0, paper});
  }
  pages.push_back({sheet.number, paper});
  pages_ += pages.size();
  last_paper_ = paper;
  return pages;
}

}  // namespace kesto::preview
