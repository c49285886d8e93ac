// SPDX-License-Identifier: MIT
// The closing line counts what the printer makes of the job: its sheets,
// and its leaves of paper, on which duplex puts two sheets, front and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagemodel/on_paper.h"

namespace kesto::pcl {
namespace {

std::string lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// A screen file: 64-byte lines without line ends.
std::string screens(int n) { return std::string(static_cast<std::size_t>(n) * 1024, 's'); }

std::string closing_line(int64_t sheets, int64_t leaves) {
  return "Done: " + std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets") + " on " + std::to_string(leaves) +
         (leaves == 1 ? " leaf" : " leaves") + " of paper.\n";
}

TEST(ClosingLine, CountsTheSheetsAndLeavesThePrinterMakes) {
  // 122 lines fill one sheet; 123 begin a second.
  struct {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> files;
    int sheets, leaves;
  } cases[] = {
      {"one sheet", {}, {lines(10)}, 1, 1},
      {"simplex: a leaf for every sheet", {}, {lines(300), lines(10)}, 4, 4},
      {"duplex: each file starts on a front", {"-d"}, {lines(300), lines(10)}, 4, 3},
      {"duplex, combined: the second file starts on a back", {"-d", "-c"}, {lines(300), lines(10)}, 4, 2},
      {"duplex, combined, ending on a back", {"-d", "-c"}, {lines(130), lines(130)}, 4, 2},
      {"combined without duplex", {"-c"}, {lines(130), lines(10)}, 3, 3},
      {"IBM mode in duplex", {"-i", "-d"}, {lines(140), lines(140)}, 4, 2},
      {"screens in duplex, combined", {"-s", "-d", "-c"}, {screens(20), screens(1)}, 5, 3},
      // (A sheet with no mark at all, as -v -x give an empty file, is no
      // page to a duplex printer; kesto cannot tell, and counts it.)
      {"no divider, no stamp", {"-v", "-x", "-d"}, {"x\n", "y\n"}, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<File> files;
    for (std::size_t i = 0; i < c.files.size(); ++i) files.push_back({"f" + std::to_string(i), c.files[i]});
    PrintedJob printed = print_job(c.options, files);
    ASSERT_FALSE(printed.model.sheets.empty());
    int64_t sheets = static_cast<int64_t>(printed.model.sheets.size());
    int64_t leaves = printed.model.sheets.back().leaf;
    EXPECT_EQ(sheets, c.sheets);
    EXPECT_EQ(leaves, c.leaves);
    std::string last_line = printed.run.out.substr(printed.run.out.rfind('\n', printed.run.out.size() - 2) + 1);
    EXPECT_EQ(last_line, closing_line(sheets, leaves));
  }
}

}  // namespace
}  // namespace kesto::pcl
