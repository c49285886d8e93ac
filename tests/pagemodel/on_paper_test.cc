// SPDX-License-Identifier: MIT
// The helper that prints a job on paper fails the test that calls it where
// kesto or the printer goes wrong, so that no page-model test reads sheets
// from a failed run.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pagemodel/on_paper.h"

namespace kesto::pcl {
namespace {

const std::string left_half_job = "\033E\033&l1o8d5.6C\033(s0p0s0b17H\033&l5E\033&a0r85m5L\r";

TEST(PrintingOnPaper, FailsTheTestWhereKestoOrThePrinterGoesWrong) {
  struct {
    const char* what;
    std::function<void()> print;
    const char* failure;  ///< a piece of the failure's message
  } cases[] = {
      {"kesto refuses the words", [] { on_paper({"-p999"}, {{"f.txt", "x\n"}}); }, "run.status"},
      {"a file kesto cannot find", [] { print_job({"missing.txt"}, {}); }, "run.status"},
      {"a sequence the printer does not know", [] { model_of("\033E\033&k2G"); }, "unsupported PCL command ESC &k2G"},
      {"glyphs lost at the right margin", [] { model_of(left_half_job + std::string(81, '.') + "YZ\f"); },
       "sheet 1 lost 2 glyphs, the first (byte 89) at row 0, column 86"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NONFATAL_FAILURE(c.print(), c.failure);
  }
}

}  // namespace
}  // namespace kesto::pcl
