// SPDX-License-Identifier: MIT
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
  // The 61st line end closes the half, and nothing is left to start a right half.
  EXPECT_TRUE(same_bytes(framed(lines("x", 60) + "x" + footer("f.txt", 1) + eject()), job(text_lines(61))));
}

TEST_F(Layout, HundredTwentyTwoLinesFillOneSheet) {
  std::string half = lines("x", 60) + "x";
  EXPECT_TRUE(same_bytes(framed(half + footer("f.txt", 1) + right_half + half + footer("f.txt", 2) + eject()),
                         job(text_lines(122))));
}

TEST_F(Layout, AHalfIsStartedOnlyForSomethingToPrintInIt) {
  std::string left = lines("x", 60) + "x" + footer("f.txt", 1);
  std::string sheet = left + right_half + lines("x", 60) + "x" + footer("f.txt", 2);
  struct {
    const char* what;
    std::string content;
    std::string pages;
  } cases[] = {
      {"a form feed right after the line end that filled the sheet ends nothing more", text_lines(122) + "\f",
       sheet + eject()},
      {"... nor after the one that filled the left half", text_lines(61) + "\fz",
       left + right_half + "z" + footer("f.txt", 2) + eject()},
      {"a second form feed there leaves an empty right half", text_lines(61) + "\f\f",
       left + right_half + footer("f.txt", 2) + eject()},
      {"a line end starts the next half", text_lines(61) + "\n",
       left + right_half + "\r\n" + footer("f.txt", 2) + eject()},
      {"so does a CR", text_lines(61) + "\r", left + right_half + "\r" + footer("f.txt", 2) + eject()},
      {"and a tab", text_lines(61) + "\t", left + right_half + "        " + footer("f.txt", 2) + eject()},
      {"a character after a full sheet starts the next sheet", text_lines(122) + "z",
       sheet + eject() + left_half + "z" + footer("f.txt", 3) + eject()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_bytes(framed(c.pages), job(c.content)));
  }
}

TEST_F(Layout, AFullLastSheetIsTheLastSheetInEveryMode) {
  struct {
    const char* what;
    std::vector<std::string> options;
    int lines;
    std::string expected;
  } cases[] = {
      {"-x: 126 lines", {"-x"}, 126,
       header() + front + left_half + lines("x", 62) + "x" + right_half + lines("x", 62) + "x" + eject() + job_end},
      {"-i: 132 lines", {"-i"}, 132,
       header(4) + front + left_half + lines("x", 65) + "x" + right_half + lines("x", 65) + "x" + eject(65) + job_end},
      {"-v: 122 lines, one stamp", {"-v"}, 122,
       header() + front + left_half + lines("x", 60) + "x" + right_half + lines("x", 60) + "x" +
           sheet_footer("f.txt", 1) + "\f" + job_end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_bytes(c.expected, job(text_lines(c.lines), c.options)));
  }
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
      {"a file of one form feed has one empty half", "\f", footer("f.txt", 1) + eject()},
      {"ending with a form feed on a left half starts no right half", "a\f", "a" + footer("f.txt", 1) + eject()},
      {"ending with a form feed on a right half starts no further sheet", "a\fb\f",
       "a" + footer("f.txt", 1) + right_half + "b" + footer("f.txt", 2) + eject()},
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
      {"81 characters and a line end are one line", s81 + "\nz", s81 + "\r\nz"},
      {"81 characters at the end of the file end it without a line end", s81, s81},
      {"82 characters give 81 and 1", s82 + "\n", s81 + "\r\na\r\n"},
      {"a tab after the 81st character wraps first", s81 + "\tz", s81 + "\r\n        z"},
      {"so does a CR", s81 + "\rz", s81 + "\r\n\rz"},
      {"and a backspace", s81 + "\b_", s81 + "\r\n\b_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_bytes(framed(c.text + footer("f.txt", 1) + eject()), job(c.content)));
  }
}

TEST_F(Layout, AFormFeedAfterTheEightyFirstCharacterEndsTheLineOnce) {
  std::string s81(81, 'a');
  EXPECT_TRUE(same_bytes(framed(s81 + footer("f.txt", 1) + right_half + "z" + footer("f.txt", 2) + eject()),
                         job(s81 + "\fz")));
  // Sixty-one lines of 81 characters fill the left half, and only it.
  std::string content;
  for (int i = 0; i < 61; ++i) content += s81 + "\n";
  EXPECT_TRUE(same_bytes(framed(lines(s81, 60) + s81 + footer("f.txt", 1) + eject()), job(content)));
}

TEST_F(Layout, TheColumnFollowsTheCarriage) {
  std::string a70(70, 'A'), under70(70, '_'), bold57;
  for (int i = 0; i < 57; ++i) bold57 += "B\bB";
  std::string underlined80;  // 80 visible characters, each underlined
  for (int i = 0; i < 80; ++i) underlined80 += "x\b_";
  std::string s80(80, 'a'), s81(81, 'a');
  struct {
    const char* what;
    std::string content;
    std::string text;
  } cases[] = {
      {"an underline overprinted after a lone CR stays on its line", a70 + "\r" + under70, a70 + "\r" + under70},
      {"a lone CR starts the count again", "abc\r" + s81 + "z", "abc\r" + s81 + "\r\nz"},
      {"a bold heading of backspaced pairs stays on its line", bold57 + "\n", bold57 + "\r\n"},
      {"underlined, the 82nd visible character wraps", underlined80 + "zy", underlined80 + "z\r\ny"},
      {"a backspace at the start of a line stays at column 0", "\b\b" + s81 + "z", "\b\b" + s81 + "\r\nz"},
      {"a CR after a tab past the last column starts no new line", s80 + "\t\rz", s80 + "        \rz"},
      {"a backspace after it is written before the wrap", s80 + "\t\bz", s80 + "        \b\r\nz"},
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
  std::string three_halves = header(35) + front + left_half + "a" + footer("f.txt", 1, 2) + right_half + "b" +
                             footer("f.txt", 2, 2) + eject(2) + left_half + "c" + footer("f.txt", 3, 2) + eject(2) +
                             job_end;
  EXPECT_TRUE(same_bytes(three_halves, job("a\nb\nc", {"-p2"})));
  EXPECT_TRUE(same_bytes(three_halves, job("a\nb\nc\n", {"-p2"})));
}

TEST_F(Layout, DividerMarksFollowThePrintLength) {
  // -p0 draws one mark; a negative length is refused.
  EXPECT_TRUE(
      same_bytes(header(36) + front + left_half + "x\033&a0r90m88L\r|\r\033=\f" + job_end, job("x", {"-x", "-p0"})));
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
