// SPDX-License-Identifier: MIT
// -e in whole jobs, over the fake module: refused before anything is
// written when it cannot work, the header naming Courier, screen lines in
// their styles with the same characters as without -e.
#include <gtest/gtest.h>

#include <functional>

#include "expected_pcl.h"
#include "fake_highlight_module.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

using namespace pcl;

TEST(HighlightJobs, RefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(FakeSystem&)> arrange;
    std::vector<std::string> words;
    std::string reason;
  };
  const Case cases[] = {
      {"no module", [](FakeSystem& s) { s.modules.clear(); }, {"-e", "a.c"},
       "kesto: -e: highlighting needs the package kesto-highlight (kesto-highlight.so: not installed)\n"},
      {"a library the module needs is missing",
       [](FakeSystem& s) { s.refused_modules["highlight"] = {80, "libKF5SyntaxHighlighting.so.5: cannot open"}; },
       {"-e", "a.c"},
       "kesto: -e: highlighting needs the package kesto-highlight and the libraries it depends on "
       "(libKF5SyntaxHighlighting.so.5: cannot open)\n"},
      {"kesto.exe loads no modules",
       [](FakeSystem& s) { s.refused_modules["highlight"] = {ENOSYS, "modules are not available"}; },
       {"-epython", "a.c"},
       "kesto: -e: highlighting is not available in kesto.exe (its library is not built for Windows); print "
       "without -e\n"},
      {"a language the module does not know", [](FakeSystem&) {}, {"-ecobol", "a.c"},
       "kesto: -ecobol: no language of that name; kesto -e? lists the languages\n"},
      {"the same from KESTO", [](FakeSystem& s) { s.environment_values["KESTO"] = "-ecobol"; }, {"a.c"},
       "kesto: -ecobol (from KESTO): no language of that name; kesto -e? lists the languages\n"},
      {"-e? without a module", [](FakeSystem& s) { s.modules.clear(); }, {"-e?"},
       "kesto: -e: highlighting needs the package kesto-highlight (kesto-highlight.so: not installed)\n"},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    FakeHighlightModule module;
    module.install(system);
    system.add_file("a.c", "int x;\n");
    c.arrange(system);
    std::vector<std::string> words = c.words;
    words.push_back("-oout.pcl");
    RunResult r = run_kesto(system, words);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.reason) << c.what;
    EXPECT_TRUE(system.outputs.empty()) << c.what;
  }
}

TEST(HighlightJobs, ListsTheLanguages) {
  FakeSystem system;
  FakeHighlightModule module;
  module.install(system);
  RunResult r = run_kesto(system, {"-e?"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "ANS-Forth94\nC\nPython\n");
  EXPECT_TRUE(system.outputs.empty());
}

RunResult job(const std::vector<std::string>& words, const std::string& file, const std::string& content,
              const std::string& kesto = "") {
  FakeSystem system;
  FakeHighlightModule module;
  module.install(system);
  system.add_file(file, content);
  if (!kesto.empty()) system.environment_values["KESTO"] = kesto;
  std::vector<std::string> all = words;
  all.push_back("-oout.pcl");
  all.push_back(file);
  return run_kesto(system, all);
}

std::string without(std::string bytes, const std::vector<std::string>& sequences) {
  for (const std::string& sequence : sequences)
    for (std::size_t at; (at = bytes.find(sequence)) != std::string::npos;) bytes.erase(at, sequence.size());
  return bytes;
}

const std::string courier = "\033(s3T";
const std::vector<std::string> job_styles = {courier, "\033(s3B", "\033(s0B", "\033(s1S", "\033(s0S"};

TEST(HighlightJobs, TheHeaderNamesCourierAndTheTextIsUnchanged) {
  RunResult plain = job({}, "notes", "words only\n");
  RunResult highlighted = job({"-e"}, "notes", "words only\n");
  std::string expected = plain.pcl;
  expected.insert(expected.find("17H") + 3, courier);
  EXPECT_TRUE(same_bytes(expected, highlighted.pcl));
  EXPECT_TRUE(same_bytes(highlighted.pcl, job({}, "notes", "words only\n", "-e").pcl)) << "-e from KESTO";
}

TEST(HighlightJobs, AnIndexTabGivesTheTextBackItsCourier) {
  RunResult r = job({"-e", "-m"}, "notes", "words\f\f\f");
  EXPECT_NE(r.pcl.find("notes\033(s0p0s0b17H" + courier + "\033&f1S"), std::string::npos) << escaped(r.pcl);
}

TEST(HighlightJobs, ScreenLinesPrintInTheirStylesWithTheSameCharacters) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* highlight;
    std::string record;
    std::string styled_line;
  };
  std::string record = "xBBy IIz B" + std::string(54, ' ');
  const Case cases[] = {
      {"bold and italic stretches, regular again before the line end", {"-s"}, "-e", record,
       "    0: x\033(s3BBB\033(s0By \033(s1SII\033(s0Sz \033(s3BB\033(s0B" + std::string(54, ' ') + "\r\n"},
      {"-u: each stretch read as UTF-8", {"-s", "-u"}, "-e", "\xC3\xA9" "B\xC3\xA9" + std::string(59, ' '),
       "    0: \xE9\033(s3BB\033(s0B\xE9" + std::string(59, ' ') + "\r\n"},
      {"a record that ends bold is regular again before the line's end", {"-s"}, "-e", std::string(63, ' ') + "B",
       "    0: " + std::string(63, ' ') + "\033(s3BB\033(s0B\r\n"},
      {"-eLANG on a screen file", {"-s"}, "-epython", "aB" + std::string(62, ' '),
       "    0: a\033(s3BB\033(s0B" + std::string(62, ' ') + "\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    RunResult plain = job(options, "s.blk", c.record);
    options.push_back(c.highlight);
    RunResult highlighted = job(options, "s.blk", c.record);
    EXPECT_EQ(highlighted.status, 0) << c.what;
    EXPECT_NE(highlighted.pcl.find(c.styled_line), std::string::npos) << c.what << ": " << escaped(highlighted.pcl);
    EXPECT_TRUE(same_bytes(plain.pcl, without(highlighted.pcl, job_styles)))
        << c.what;
  }
}

TEST(HighlightJobs, TextLinesPrintInTheirStylesWithTheSameCharacters) {
  const std::string bold = "\033(s3B", medium = "\033(s0B", italic = "\033(s1S", upright = "\033(s0S";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string content;
    std::string styled;  // a part of the job that shows its styles
  };
  const Case cases[] = {
      {"bold and italic stretches, regular again before the line end", {}, "xBBy IIz B\n",
       "x" + bold + "BB" + medium + "y " + italic + "II" + upright + "z " + bold + "B" + medium + "\r\n"},
      {"-l: each field regular", {"-l"}, "aB\nB\n",
       numbered(1) + "a" + bold + "B" + medium + "\r\n" + numbered(2) + bold + "B" + medium + "\r\n"},
      {"-u: a set's switch first, then the style, then the character", {"-u"}, "\xE2\x94\x80" "B\xE2\x94\x80\n",
       in_pc8("\xC4") + bold + "B\033(10U" + medium + "\xC4\033(19U\r\n"},
      {"a line past the module's cap of 16 bytes goes on regular", {}, std::string(20, 'B') + "\n",
       bold + std::string(16, 'B') + medium + "BBBB\r\n"},
      {"a form feed: the style ends before the stamp and comes again after it", {}, "BB\fB",
       bold + "BB" + medium + footer("a.c", 1) + right_half + bold + "B" + medium + footer("a.c", 2)},
      {"a highlighted bold, then a terminal underline", {}, "B\033[4mx\033[0m\n",
       bold + "B" + medium + "\033&dDx\033&d@\r\n"},
      {"a terminal bold over a highlighted one", {}, "\033[1mxB\033[0mIx\n", bold + "xB" + medium + italic + "I" + upright + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    FakeHighlightModule module;
    module.styled_bytes = module.table.line_cap;
    module.install(system);
    system.add_file("a.c", c.content);
    std::vector<std::string> words = c.options;
    words.insert(words.end(), {"-oout.pcl", "a.c"});
    RunResult plain = run_kesto(system, words);
    words.push_back("-e");
    RunResult highlighted = run_kesto(system, words);
    EXPECT_EQ(highlighted.status, 0);
    EXPECT_NE(highlighted.pcl.find(c.styled), std::string::npos) << escaped(highlighted.pcl);
    // A terminal bold is in both: the same bytes once the styles are out.
    EXPECT_TRUE(same_bytes(without(plain.pcl, job_styles), without(highlighted.pcl, job_styles)));
  }
}

}  // namespace
}  // namespace kesto::testing
