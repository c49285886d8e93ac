// SPDX-License-Identifier: MIT
// Forth screen files: numbered screens of 16 numbered lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "expected_pcl.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

using namespace pcl;

std::string screen_line(int n, const std::string& text) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "   %2d: ", n);
  return prefix + text + "\r\n";
}

/// A whole screen of 16 lines as printed, each line's text given.
std::string printed_screen(int number, const std::vector<std::string>& texts) {
  std::string s = "       Screen " + std::to_string(number) + "\r\n";
  for (std::size_t i = 0; i < texts.size(); ++i)
    s += screen_line(static_cast<int>(i), texts[i]);
  return s + "\r\n\r\n";
}

std::string record(char c) { return std::string(64, c); }

class Screens : public ::testing::Test {
 protected:
  std::string job(const std::string& content, std::vector<std::string> options = {}) {
    options.insert(options.begin(), "-s");
    options.push_back(dir.write("f.scr", content));
    RunResult r = run_kesto(options);
    EXPECT_EQ(r.status, 0);
    return r.pcl;
  }
  /// A screen-mode job around the given page data, ending in a left half.
  static std::string framed(const std::string& pages) {
    return header() + front + left_half + pages + footer("f.scr", 1) + eject() + job_end;
  }
  ScopedEnv fixed_time{"SOURCE_DATE_EPOCH", fixed_epoch};
  ScopedEnv no_environment_options{"KESTO", nullptr};
  TempDir dir;
};

TEST_F(Screens, AFileThatBeginsWithCtrlZPrintsNoHeading) { EXPECT_TRUE(same_bytes(framed(""), job("\x1a"))); }

TEST_F(Screens, AFullScreenAndTheStartOfTheNext) {
  std::string content;
  std::vector<std::string> texts;
  for (int i = 0; i < 16; ++i) {
    content += record(static_cast<char>('a' + i));
    texts.push_back(record(static_cast<char>('a' + i)));
  }
  EXPECT_TRUE(same_bytes(framed(printed_screen(0, texts)), job(content)));
  // 17 records: screen 1 has only its line 0, and still its two empty lines.
  EXPECT_TRUE(same_bytes(framed(printed_screen(0, texts) + printed_screen(1, {record('q')})),
                         job(content + record('q'))));
}

TEST_F(Screens, RecordsShowTheirBytesUpToTheFirstNul) {
  std::string with_nul = "abc" + std::string(1, '\0') + std::string(60, 'z');
  std::string content = std::string(1, '\0') + std::string(63, 'y') + with_nul + record('w');
  EXPECT_TRUE(same_bytes(framed(printed_screen(0, {"", "abc", record('w')})), job(content)));
}

TEST_F(Screens, ShortRecordsShowOnlyWhatTheyDelivered) {
  struct {
    const char* what;
    std::string content;
    std::vector<std::string> texts;
  } cases[] = {
      {"a short last record", record('a') + "tail", {record('a'), "tail"}},
      {"a record shortened by a CR LF pair, its LF a blank", "ab\r\n" + std::string(60, 'c') + record('d'),
       {"ab " + std::string(60, 'c'), record('d')}},
      {"control bytes are blanks: the line keeps its columns", "a\tb\fc\rd\x1b" "e\x01" + std::string(54, 'f'),
       {"a b c d e " + std::string(54, 'f')}},
      {"a record cut by Ctrl-Z and line ends to the end", record('a') + "xy\x1a\r\n\x1a" + std::string(59, '\n') + "\x1a",
       {record('a'), "xy"}},
      {"a Ctrl-Z with text after it is a blank", record('a') + "xy\x1a" + std::string(61, 'q') + record('r'),
       {record('a'), "xy " + std::string(61, 'q'), record('r')}},
      {"a short record after a long one shows no stale bytes", record('a') + "b", {record('a'), "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same_bytes(framed(printed_screen(0, c.texts)), job(c.content)));
  }
}

TEST_F(Screens, CtrlZAtTheStartOfARecord) {
  std::vector<std::string> sixteen(16, record('a'));
  std::string full_screen;
  for (const std::string& r : sixteen) full_screen += r;
  // At the start of a screen, before nothing but line ends: the file ends
  // before its heading.
  EXPECT_TRUE(same_bytes(framed(printed_screen(0, sixteen)), job(full_screen + "\x1a\n\n")));
  // Before text, the Ctrl-Z is the record's first byte: a blank.
  EXPECT_TRUE(same_bytes(framed(printed_screen(0, {record('a'), " " + std::string(63, 'b'), "b"})),
                         job(record('a') + "\x1a" + record('b'))));
}

TEST_F(Screens, ScreensRunOnAcrossHalves) {
  // Four screens take 76 lines: the left half holds 61, the rest go right.
  std::string content(64 * 16 * 4, 'x');
  std::string pcl = job(content);
  std::string left_end = pcl.substr(0, pcl.find(right_half));
  std::size_t left_lines = 0;
  for (std::size_t at = 0; (at = left_end.find("\r\n", at)) != std::string::npos; at += 2) ++left_lines;
  EXPECT_EQ(left_lines, 60u);  // the 61st line end closes the half
  EXPECT_NE(pcl.find(footer("f.scr", 2)), std::string::npos);
  EXPECT_EQ(pcl.find(footer("f.scr", 3)), std::string::npos);
}

std::string records(int n) {
  std::string content;
  for (int i = 0; i < n; ++i) content += record(static_cast<char>('a' + i % 26));
  return content;
}

TEST_F(Screens, AHalfOrSheetFilledAtTheEndIsTheLast) {
  // 49 records: three screens of 19 lines and one of 4, so the 61st line
  // end, the last, closes the left half, and no right half follows.
  std::string text;
  for (int screen = 0; screen < 4; ++screen) {
    std::vector<std::string> texts;
    for (int line = 0; line < (screen < 3 ? 16 : 1); ++line)
      texts.push_back(record(static_cast<char>('a' + (screen * 16 + line) % 26)));
    text += printed_screen(screen, texts);
  }
  text.resize(text.size() - 2);  // the line end that closes the half writes none
  EXPECT_TRUE(
      same_bytes(header() + front + left_half + text + footer("f.scr", 1) + eject() + job_end, job(records(49))));

  // 101 records: six screens of 19 lines and one of 8 fill the sheet.
  std::string pcl = job(records(101));
  EXPECT_EQ(std::count(pcl.begin(), pcl.end(), '\f'), 1);
  EXPECT_EQ(pcl.find("Page  3"), std::string::npos);
  std::string end = footer("f.scr", 2) + eject() + job_end;
  EXPECT_EQ(pcl.substr(pcl.size() - end.size()), end);
}

// With -u each line is UTF-8 on its own: a sequence that a record's end
// cuts is single bytes on both lines. The file's byte-order mark is not
// shown, and the records keep their bytes.
TEST_F(Screens, Utf8LinesAreDecodedEachOnItsOwn) {
  std::string first = "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x94\x82" + std::string(50, ' ') + "\xE2\x81";
  std::string second = "\xA0 x";
  ASSERT_EQ(first.size(), 64u);
  std::string expected = printed_screen(0, {"caf\xE9 " + in_pc8("\xB3") + std::string(50, ' ') + "\xE2?", "\xA0 x"});
  EXPECT_TRUE(same_bytes(utf8_header() + front + left_half + expected + footer("f.scr", 1) + eject() + job_end,
                         job(first + second, {"-u"})));
}

TEST_F(Screens, TopMarginIsFiveLinesAndIbmModeFour) {
  EXPECT_EQ(job(record('x'), {"-p40"}).substr(0, header(5).size()), header(5));
  EXPECT_EQ(job(record('x'), {"-i"}).substr(0, header(4).size()), header(4));
}

}  // namespace
}  // namespace kesto::testing
