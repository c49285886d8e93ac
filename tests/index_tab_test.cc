// SPDX-License-Identifier: MIT
// Index tabs: where each file's tab stands, and the exact tab sequence.
#include <gtest/gtest.h>

#include "expected_pcl.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

using namespace pcl;

// The label's right margin lies on the tab's right edge, in columns of 10
// dots (an HMI of 4/120 inch): column (x + 500) / 10 - 1 ends there.
std::string tab(int x, const std::string& label, int top = 2235) {
  return "\033&f0S" + full_width + "\033*p" + std::to_string(x) + "x" + std::to_string(top) +
         "Y\033*v0n1O\033*c500a90b15g2P\033*p+40x+62Y\033&k4H\033&a" + std::to_string((x + 500) / 10 - 1) +
         "M\033(s1p0s8b14v4148T" + label + "\033(s0p0s0b17H\033&f1S";
}

/// The horizontal places of the tabs drawn in a job, in order.
std::vector<int> tab_places(const std::string& pcl, int top = 2235) {
  std::vector<int> places;
  const std::string tail = "x" + std::to_string(top) + "Y";
  for (std::size_t at = 0; (at = pcl.find(tail, at)) != std::string::npos; at += tail.size()) {
    std::size_t start = pcl.rfind("\033*p", at);
    places.push_back(std::stoi(pcl.substr(start + 3, at - start - 3)));
  }
  return places;
}

class IndexTabs : public ::testing::Test {
 protected:
  /// Runs kesto over n one-line files with the given options.
  RunResult run_files(int n, std::vector<std::string> options, const std::string& content = "x\n") {
    for (int i = 0; i < n; ++i) options.push_back(dir.write("f" + std::to_string(i) + ".txt", content));
    return run_kesto(options);
  }
  ScopedEnv fixed_time{"SOURCE_DATE_EPOCH", fixed_epoch};
  ScopedEnv no_environment_options{"KESTO", nullptr};
  TempDir dir;
};

TEST_F(IndexTabs, PlacesStepFromFileToFile) {
  struct {
    const char* option;
    int files;
    std::vector<int> places;
  } cases[] = {
      {"-m1", 7, {90, 590, 1090, 1590, 2090, 2590, 90}},
      {"-m", 2, {90, 590}},  // no number is 0
      {"-m0", 1, {90}},
      {"-m6", 2, {2590, 90}},
      {"-m-1", 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    RunResult r = run_files(c.files, {c.option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(tab_places(r.pcl), c.places);
  }
}

TEST_F(IndexTabs, EverySheetOfAFileKeepsItsPlace) {
  std::string three_sheets;
  for (int i = 0; i < 300; ++i) three_sheets += "x\n";
  std::vector<std::string> words = {"-m2", dir.write("a.txt", three_sheets), dir.write("b.txt", "y\n")};
  EXPECT_EQ(tab_places(run_kesto(words).pcl), (std::vector<int>{590, 590, 590, 1090}));
}

TEST_F(IndexTabs, AFileWithoutATabUsesNoPlace) {
  // A file that cannot be opened, and a screen file ending in a left half.
  std::vector<std::string> text_words = {"-m1", dir.write("a.txt", "a"), dir.path() + "/gone.txt",
                                         dir.write("b.txt", "b")};
  EXPECT_EQ(tab_places(run_kesto(text_words).pcl), (std::vector<int>{90, 590}));

  std::string one_screen(64, 's');
  std::string right_half_screens(64 * 16 * 4, 's');  // 4 screens of 19 lines: into the right half
  std::vector<std::string> screen_words = {"-s", "-m1", dir.write("s1.scr", right_half_screens),
                                           dir.write("s2.scr", one_screen), dir.write("s3.scr", right_half_screens)};
  EXPECT_EQ(tab_places(run_kesto(screen_words).pcl), (std::vector<int>{90, 590}));
}

TEST_F(IndexTabs, AFullHalfOrSheetAtTheEndOfAFileGetsOneTab) {
  std::string lines_61, lines_122;
  for (int i = 0; i < 61; ++i) lines_61 += "x\n";
  lines_122 = lines_61 + lines_61;
  std::string screens_61(64 * 49, 's'), screens_122(64 * 101, 's'), into_right_half(64 * 16 * 4, 's');
  struct {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> contents;
    std::vector<int> places;
  } cases[] = {
      {"a text file's last sheet with only a left half gets its tab", {"-m1"}, {lines_61, "y"}, {90, 590}},
      {"a full sheet at the end gets one tab, not a sheet more", {"-m1"}, {lines_122, "y"}, {90, 590}},
      {"a screen file's left half filled at the end: no tab, no place used",
       {"-s", "-m1"}, {screens_61, into_right_half}, {90}},
      {"a screen file's full sheet at the end gets its tab", {"-s", "-m1"}, {screens_122, into_right_half}, {90, 590}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> words = c.options;
    for (std::size_t i = 0; i < c.contents.size(); ++i)
      words.push_back(dir.write("f" + std::to_string(i) + ".txt", c.contents[i]));
    EXPECT_EQ(tab_places(run_kesto(words).pcl), c.places);
  }
}

TEST_F(IndexTabs, IbmModeSwitchesTabsOff) { EXPECT_EQ(tab_places(run_files(2, {"-m1", "-i"}).pcl), std::vector<int>{}); }

TEST_F(IndexTabs, WholeJobWithATabAndTheFullPathInTheFooter) {
  std::string path = dir.write("a.txt", "x\n");
  RunResult r = run_kesto({"-m1", path});
  EXPECT_TRUE(same_bytes(header() + front + left_half + "x\r\n" + footer(path, 1) + tab(90, "a.txt") + eject() + job_end,
                         r.pcl));
}

TEST_F(IndexTabs, WholeJobOfAFileWhoseNameHoldsAReset) {
  // Stamp and tab show the name; neither resets the printer nor ends a line.
  std::string path = dir.write("evil\033E\n.txt", "x\n");
  std::string shown = dir.path() + "/evil?E?.txt";
  RunResult r = run_kesto({"-m1", path});
  EXPECT_TRUE(same_bytes(header() + front + left_half + "x\r\n" + footer(shown, 1) + tab(90, "evil?E?.txt") +
                             eject() + job_end,
                         r.pcl));
}

TEST_F(IndexTabs, AFixedNameOrNoneAndControlCharactersAsQuestionMarks) {
  std::string path = dir.write("a.txt", "x");
  struct {
    std::string name, label;
  } cases[] = {
      {"Chapter", "Chapter"},
      {"", ""},
      {"Part\033E\x01\x1f\x7f 2", "Part?E??? 2"},  // no reset, nor any other control code, reaches the printer
      {"caf\xc3\xa9 \x80\xff", "caf\xc3\xa9 \x80\xff"},  // bytes above DEL are characters of the symbol set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(escaped(c.name));
    RunResult r = run_kesto({"-m1", "-n" + c.name, path});
    EXPECT_NE(r.pcl.find(tab(90, c.label)), std::string::npos) << escaped(r.pcl);
  }
}

// With the top margin two lines, 70 dots, less than on letter paper: the
// tab stands 70 dots higher, and the text with it.
TEST_F(IndexTabs, OnA4TheTabAndTheTextStand70DotsHigher) {
  std::string path = dir.write("a.txt", "x\n");
  std::string expected =
      a4_header(3) + front + left_half + "x\r\n" + footer(path, 1) + tab(90, "a.txt") + eject() + job_end;
  EXPECT_TRUE(same_bytes(expected, run_kesto({"-a", "-m1", path}).pcl));
  {
    ScopedEnv a4_from_kesto("KESTO", "-a");
    EXPECT_TRUE(same_bytes(expected, run_kesto({"-m1", path}).pcl));
  }
  EXPECT_EQ(tab_places(run_files(7, {"-a", "-m2"}).pcl), (std::vector<int>{590, 1090, 1590, 2090, 2590, 90, 590}));
  // Without tabs the text stands where it stands on letter paper.
  EXPECT_EQ(run_files(1, {"-a"}).pcl.substr(0, a4_header().size()), a4_header());
}

TEST_F(IndexTabs, CombinedDuplexFilesStillStepAndTheRightHalfClosesTheSheet) {
  // Two halves of file a: the tab is drawn once, when the right half closes.
  std::vector<std::string> words = {"-m3", "-c", "-d", dir.write("a.txt", "a\fb"), dir.write("b.txt", "c")};
  RunResult r = run_kesto(words);
  EXPECT_TRUE(same_bytes(header(5, true) + left_half + "a" + footer(words[3], 1) + right_half + "b" +
                             footer(words[3], 2) + tab(1090, "a.txt") + eject() + left_half + "c" +
                             footer(words[4], 1) + tab(1590, "b.txt") + eject() + job_end,
                         r.pcl));
}

}  // namespace
}  // namespace kesto::testing
