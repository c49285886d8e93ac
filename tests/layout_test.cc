// Lines, halves and sheets: how a file's text fills the two-up layout.
#include <gtest/gtest.h>

#include "expected_pcl.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

using namespace pcl;

class Layout : public ::testing::Test {
 protected:
  /// The job for one file "f.txt" with the given content and options.
  std::string job(const std::string& content, std::vector<std::string> options = {}) {
    options.push_back(dir.write("f.txt", content));
    RunResult r = run_kesto(options);
    EXPECT_EQ(r.status, 0);
    return r.pcl;
  }
  /// What a default job around the given page data looks like.
  static std::string framed(const std::string& pages) { return header() + front + left_half + pages + job_end; }

  ScopedEnv fixed_time{"SOURCE_DATE_EPOCH", fixed_epoch};
  ScopedEnv no_environment_options{"KESTO", nullptr};
  TempDir dir;
};

std::string text_lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "x\n";
  return s;
}

// These cases have twins in the page-model suite (pagemodel/paper_layout_test):
// here the exact bytes, which catch a change of the stream; there where the
// text lands on paper, which catches bytes that are right but misplace it.
TEST_F(Layout, SixtyOneLinesFillTheLeftHalf) {
  // The 61st line end closes the half; the empty right half still gets its footer.
  EXPECT_TRUE(same_bytes(
      framed(lines("x", 60) + "x" + footer("f.txt", 1) + right_half + footer("f.txt", 2) + eject()), job(text_lines(61))));
}

TEST_F(Layout, HundredTwentyTwoLinesLeaveAnEmptySecondSheet) {
  std::string half = lines("x", 60) + "x";
  EXPECT_TRUE(same_bytes(framed(half + footer("f.txt", 1) + right_half + half + footer("f.txt", 2) + eject() +
                                left_half + footer("f.txt", 3) + eject()),
                         job(text_lines(122))));
}

TEST_F(Layout, FormFeedsCloseHalvesEvenWhenEmpty) {
  struct {
    const char* what;
    std::string content;
    std::string pages;
  } cases[] = {
      {"a form feed first leaves the first half with only its footer", "\fx",
       footer("f.txt", 1) + right_half + "x" + footer("f.txt", 2) + eject()},
      {"two form feeds in a left half eject the sheet", "a\f\fb",
       "a" + footer("f.txt", 1) + right_half + footer("f.txt", 2) + eject() + left_half + "b" + footer("f.txt", 3) +
           eject()},
      {"ending with a form feed on a left half leaves an empty right half", "a\f",
       "a" + footer("f.txt", 1) + right_half + footer("f.txt", 2) + eject()},
      {"ending with a form feed on a right half adds a sheet with only its left footer", "a\fb\f",
       "a" + footer("f.txt", 1) + right_half + "b" + footer("f.txt", 2) + eject() + left_half + footer("f.txt", 3) +
           eject()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_bytes(framed(c.pages), job(c.content)));
  }
}

TEST_F(Layout, LongLinesWrapAfterTheEightyFirstCharacter) {
  std::string s80(80, 'a'), s81(81, 'a'), s82(82, 'a');
  struct {
    const char* what;
    std::string content;
    std::string text;
  } cases[] = {
      {"80 characters are one line", s80 + "\n", s80 + "\r\n"},
      {"81 characters wrap, then the line end adds an empty line", s81 + "\n", s81 + "\r\n\r\n"},
      {"82 characters give 81 and 1", s82 + "\n", s81 + "\r\na\r\n"},
      {"a lone CR does not reset the column", "abc\r" + std::string(79, 'z'),
       "abc\r" + std::string(78, 'z') + "\r\nz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_bytes(framed(c.text + footer("f.txt", 1) + eject()), job(c.content)));
  }
}

TEST_F(Layout, TabsGoToTheNextStopAndNeverCostACharacter) {
  std::string s80(80, 'a');
  struct {
    const char* what;
    std::vector<std::string> options;
    std::string content;
    std::string text;
  } cases[] = {
      {"a tab at column 0 writes 8 spaces", {}, "\tx", "        x"},
      {"a tab at column 7 writes one space", {}, "1234567\tx", "1234567 x"},
      {"a tab at column 8 writes 8 spaces", {}, "12345678\tx", "12345678        x"},
      {"a tab at column 80 goes past the margin; the next character starts a new line",
       {}, s80 + "\ty\n", s80 + "        \r\ny\r\n"},
      {"a tab at column 80 followed by a line end adds no extra line", {}, s80 + "\t\nz", s80 + "        \r\nz"},
      {"a negative spacing puts stops at multiples of its magnitude", {"-t-4"}, "ab\tc", "ab  c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_bytes(framed(c.text + footer("f.txt", 1) + eject()), job(c.content, c.options)));
  }
}

TEST_F(Layout, ShortPrintLengthsCloseAHalfAtEveryLineEnd) {
  // -p2: lines_per_half is 0, so each half holds one line.
  EXPECT_TRUE(same_bytes(header(35) + front + left_half + "a" + footer("f.txt", 1, 2) + right_half + "b" +
                             footer("f.txt", 2, 2) + eject(2) + left_half + "c" + footer("f.txt", 3, 2) + eject(2) +
                             job_end,
                         job("a\nb\nc", {"-p2"})));
}

TEST_F(Layout, DividerMarksFollowThePrintLength) {
  // -p0 draws one mark; a negative length is refused.
  EXPECT_TRUE(same_bytes(header(36) + front + left_half + "\033&a0r90m88L\r|\r\033=\f" + job_end, job("", {"-x", "-p0"})));
}

TEST_F(Layout, EveryFileStartsOnANewSheetWithPageOne) {
  std::string a = dir.write("a.txt", "a\fb\fc"), b = dir.write("b.txt", "d");
  RunResult r = run_kesto({a, b});
  EXPECT_TRUE(same_bytes(header() + front + left_half + "a" + footer("a.txt", 1) + right_half + "b" +
                             footer("a.txt", 2) + eject() + left_half + "c" + footer("a.txt", 3) + eject() + front +
                             left_half + "d" + footer("b.txt", 1) + eject() + job_end,
                         r.pcl));
}

}  // namespace
}  // namespace kesto::testing
