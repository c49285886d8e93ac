// Whole jobs, byte for byte, for small inputs and the main option mixes.
#include <gtest/gtest.h>

#include "expected_pcl.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

using namespace pcl;

struct GoldenCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // name, content
  std::vector<std::string> options;
  std::string expected;
};

std::vector<GoldenCase> golden_cases() {
  return {
      {"an empty file: one sheet with the footer of page 1 and the divider",
       {{"a.txt", ""}},
       {},
       header() + front + left_half + footer("a.txt", 1) + eject() + job_end},
      {"text-mode input: CR LF arrives as LF, a tab goes to the next stop",
       {{"a.txt", "hello\tworld\r\nline two\n"}},
       {},
       header() + front + left_half + "hello   world\r\nline two\r\n" + footer("a.txt", 1) + eject() + job_end},
      {"a last line without a line end is followed directly by the footer",
       {{"a.txt", "one\ntwo"}},
       {},
       header() + front + left_half + "one\r\ntwo" + footer("a.txt", 1) + eject() + job_end},
      {"a lone CR is written; CR CR LF writes one CR and ends the line",
       {{"a.txt", "ab\rcd\r\r\nef"}},
       {},
       header() + front + left_half + "ab\rcd\r\r\nef" + footer("a.txt", 1) + eject() + job_end},
      {"Ctrl-Z ends the input",
       {{"a.txt", "kept\n\x1aignored\n"}},
       {},
       header() + front + left_half + "kept\r\n" + footer("a.txt", 1) + eject() + job_end},
      {"a form feed closes the left half; the file ends in the right half",
       {{"a.txt", "left\fright\n"}},
       {},
       header() + front + left_half + "left" + footer("a.txt", 1) + right_half + "right\r\n" + footer("a.txt", 2) +
           eject() + job_end},
      {"-x: no stamp at all",
       {{"a.txt", "x\n"}},
       {"-x"},
       header() + front + left_half + "x\r\n" + eject() + job_end},
      {"-v: no divider; a file ending in its left half still gets its sheet's footer",
       {{"a.txt", "x\n"}},
       {"-v"},
       header() + front + left_half + "x\r\n" + sheet_footer("a.txt", 1) + "\f" + job_end},
      {"-v: one full-width footer for a sheet whose right half was filled",
       {{"a.txt", "l\fr\n"}},
       {"-v"},
       header() + front + left_half + "l" + right_half + "r\r\n" + sheet_footer("a.txt", 1) + "\f" + job_end},
      {"-v: the last sheet's footer carries that sheet's number",
       {{"a.txt", "1\f2\f3"}},
       {"-v"},
       header() + front + left_half + "1" + right_half + "2" + sheet_footer("a.txt", 1) + "\f" + left_half + "3" +
           sheet_footer("a.txt", 2) + "\f" + job_end},
      {"-v: also when a form feed ended the left half",
       {{"a.txt", "x\f"}},
       {"-v"},
       header() + front + left_half + "x" + sheet_footer("a.txt", 1) + "\f" + job_end},
      {"-v: an empty file's sheet gets its footer",
       {{"a.txt", ""}},
       {"-v"},
       header() + front + left_half + sheet_footer("a.txt", 1) + "\f" + job_end},
      {"-v -x: no footer at all",
       {{"a.txt", "x"}},
       {"-v", "-x"},
       header() + front + left_half + "x\f" + job_end},
      {"-d -b2: duplex and the lower tray; the front-side command ejects the last sheet",
       {{"a.txt", ""}},
       {"-d", "-b2"},
       header(5, true, "\033&l4H") + front + left_half + footer("a.txt", 1) + divider() + front + job_end},
      {"-d: every file's last sheet is ejected onto a front; the sheets before it by form feeds",
       {{"a.txt", "a\f\fb"}, {"b.txt", "c"}},
       {"-d"},
       header(5, true) + front + left_half + "a" + footer("a.txt", 1) + right_half + footer("a.txt", 2) + eject() +
           left_half + "b" + footer("a.txt", 3) + divider() + front + front + left_half + "c" + footer("b.txt", 1) +
           divider() + front + job_end},
      {"-d -c: combined files keep their form feeds",
       {{"a.txt", "a"}, {"b.txt", "b"}},
       {"-d", "-c"},
       header(5, true) + left_half + "a" + footer("a.txt", 1) + eject() + left_half + "b" + footer("b.txt", 1) +
           eject() + job_end},
      {"-d -v -x: the front-side command ends the last sheet without a divider",
       {{"a.txt", "x"}},
       {"-d", "-v", "-x"},
       header(5, true) + front + left_half + "x" + front + job_end},
      {"-c: files follow each other without the front-side command",
       {{"a.txt", "a\n"}, {"b.txt", "b\n"}},
       {"-c"},
       header() + left_half + "a\r\n" + footer("a.txt", 1) + eject() + left_half + "b\r\n" + footer("b.txt", 1) +
           eject() + job_end},
      {"without -c every file starts on the front of a new leaf",
       {{"a.txt", "a\n"}, {"b.txt", "b\n"}},
       {},
       header() + front + left_half + "a\r\n" + footer("a.txt", 1) + eject() + front + left_half + "b\r\n" +
           footer("b.txt", 1) + eject() + job_end},
      {"-p40: shorter halves, the top margin centres them",
       {{"a.txt", "x\n"}},
       {"-p40"},
       header(16) + front + left_half + "x\r\n" + footer("a.txt", 1, 40) + eject(40) + job_end},
      {"-i: IBM mode, 66 lines a half, no stamp, top margin 4",
       {{"a.txt", "x\n"}},
       {"-i"},
       header(4) + front + left_half + "x\r\n" + eject(65) + job_end},
      {"-t4: tab stops every 4 columns",
       {{"a.txt", "\tx\ty\n"}},
       {"-t4"},
       header() + front + left_half + "    x   y\r\n" + footer("a.txt", 1) + eject() + job_end},
  };
}

class GoldenJobs : public ::testing::Test {
 protected:
  ScopedEnv fixed_time{"SOURCE_DATE_EPOCH", fixed_epoch};
  ScopedEnv no_environment_options{"KESTO", nullptr};
};

TEST_F(GoldenJobs, EachCaseGivesExactlyItsJob) {
  for (const GoldenCase& c : golden_cases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> words = c.options;
    for (const auto& [name, content] : c.files) words.push_back(dir.write(name, content));
    RunResult r = run_kesto(words);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bytes(c.expected, r.pcl));
  }
}

TEST_F(GoldenJobs, OptionsWithoutFilesSendNothing) {
  RunResult r = run_kesto({"-d"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.pcl, "");
  EXPECT_EQ(r.out, banner);
  EXPECT_EQ(r.err, "kesto: no file to print; nothing was written\n");
}

TEST_F(GoldenJobs, MessagesNameEachFileAndEachMiss) {
  TempDir dir;
  std::string a = dir.write("a.txt", "");
  RunResult r = run_kesto({a, dir.path() + "/missing*.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(banner) + "Now printing file: " + a + "\nFile " + dir.path() +
                       "/missing*.txt not found.\nDone: 1 sheet on 1 leaf of paper.\n");
}

TEST_F(GoldenJobs, PaperBinValuesSelectTheirSource) {
  TempDir dir;
  std::string a = dir.write("a.txt", "");
  struct {
    const char* option;
    std::string source;
  } cases[] = {{"-b1", "\033&l1H"}, {"-b2", "\033&l4H"}, {"-b3", "\033&l2H"},
               {"-b7", "\033&l2H"}, {"-b0", ""},         {"-b-1", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    std::string expected = header(5, false, c.source) + front;
    EXPECT_TRUE(same_bytes(expected, run_kesto({c.option, a}).pcl.substr(0, expected.size())));
  }
}

TEST_F(GoldenJobs, AReadErrorPartWayPrintsWhatWasReadAndSaysWhy) {
  FakeSystem system;
  system.add_file("a.txt", "line one\nline two\n");
  system.files["a.txt"].fails_after = 12;
  RunResult r = run_kesto(system, {"-ojob.pcl", "a.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes(header() + front + left_half + "line one\r\nlin" + footer("a.txt", 1) + eject() + job_end, r.pcl));
  EXPECT_EQ(r.out, std::string(banner) +
                       "Now printing file: a.txt\nError reading file: a.txt: Input/output error.\n"
                       "Done: 1 sheet on 1 leaf of paper.\n");
}

}  // namespace
}  // namespace kesto::testing
