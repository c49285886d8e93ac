// SPDX-License-Identifier: MIT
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
      {"an empty file prints nothing, not even its front-side command; the next file prints as ever",
       {{"e.txt", ""}, {"a.txt", "a"}},
       {},
       header() + front + left_half + "a" + footer("a.txt", 1) + eject() + job_end},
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
      {"Ctrl-Z ends the input where only line ends and Ctrl-Z follow it",
       {{"a.txt", "kept\n\x1a\r\n\n\x1a"}},
       {},
       header() + front + left_half + "kept\r\n" + footer("a.txt", 1) + eject() + job_end},
      {"Ctrl-Z before text prints PC-8's glyph through transparent print data, one column",
       {{"a.txt", "kept\n\x1a" "after\n" + std::string(80, 'z') + "\x1a" "q\n"}},
       {},
       header() + front + left_half + "kept\r\n\033&p1X\x1a" "after\r\n" + std::string(80, 'z') + "\033&p1X\x1a\r\nq\r\n" +
           footer("a.txt", 1) + eject() + job_end},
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
      {"-v: a sheet that holds only a form feed gets its footer",
       {{"a.txt", "\f"}},
       {"-v"},
       header() + front + left_half + sheet_footer("a.txt", 1) + "\f" + job_end},
      {"-v -x: no footer at all",
       {{"a.txt", "x"}},
       {"-v", "-x"},
       header() + front + left_half + "x\f" + job_end},
      {"-d -b2: duplex and the lower tray; the front-side command ejects the last sheet",
       {{"a.txt", "x"}},
       {"-d", "-b2"},
       header(5, true, "\033&l4H") + front + left_half + "x" + footer("a.txt", 1) + divider() + front + job_end},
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
      {"-l: each line's number, an empty line's too, and none after the last line end",
       {{"a.txt", "one\n\n\ttwo\n"}},
       {"-l"},
       header() + front + left_half + numbered(1) + "one\r\n" + numbered(2) + "\r\n" + numbered(3) + "        two\r\n" +
           footer("a.txt", 1) + eject() + job_end},
      {"-l: the 76th character of a line goes on after a +",
       {{"a.txt", std::string(76, 'x')}},
       {"-l"},
       header() + front + left_half + numbered(1) + std::string(75, 'x') + "\r\n" + continued + "x" +
           footer("a.txt", 1) + eject() + job_end},
      {"-l: blanks after a lone CR take the carriage past the field; a backspace there is left out",
       {{"a.txt", "ab\rcd\n\bx"}},
       {"-l"},
       header() + front + left_half + numbered(1) + "ab\r      cd\r\n" + numbered(2) + "x" + footer("a.txt", 1) +
           eject() + job_end},
      {"-l: after a form feed within a line, the rest goes on in the next half after a +; each file counts from 1",
       {{"a.txt", "a\fb\n"}, {"b.txt", "c"}},
       {"-l"},
       header() + front + left_half + numbered(1) + "a" + footer("a.txt", 1) + right_half + continued + "b\r\n" +
           footer("a.txt", 2) + eject() + front + left_half + numbered(1) + "c" + footer("b.txt", 1) + eject() +
           job_end},
      {"-l -u: the field goes before a run of PC-8 characters",
       {{"a.txt", "\xE2\x94\x80x"}},
       {"-l", "-u"},
       utf8_header() + front + left_half + numbered(1) + in_pc8("\xC4") + "x" + footer("a.txt", 1) + eject() +
           job_end},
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

// -u: each character one byte of Windows Latin 1 or, in a run between the
// switches, of PC-8, or '?'; in one column, however many bytes it took.
TEST_F(GoldenJobs, Utf8JobsGiveExactlyTheirBytes) {
  std::string overprints = repeat("ab\r", 21845);  // 65535 bytes in one line
  struct {
    const char* what;
    std::string name, content;
    std::string printed;  // what stands between the left half's margins and the footer
  } cases[] = {
      {"accents, curly quotes, a dash and the euro sign are one Windows Latin 1 byte each", "a.txt",
       "caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cna\xC3\xAFve\xE2\x80\x9D 50 \xE2\x82\xAC\n",
       "caf\xE9 \x96 \x93na\xEFve\x94 50 \x80\r\n"},
      {"box drawing: a run of PC-8 characters takes one switch", "a.txt",
       "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE2\x94\x82\n", in_pc8("\xDA\xC4\xBF") + " " + in_pc8("\xB3") + "\r\n"},
      {"a character of neither set and an undefined byte print as ?; an overlong form and a surrogate are "
       "Windows Latin 1 bytes",
       "a.txt", "\xE4\xB8\xAD|\x81|\xC0\xAF|\xED\xA0\x80\n", "?|?|\xC0\xAF|\xED\xA0\x80\r\n"},
      {"a tab after multi-byte characters goes to the stop their columns reach", "a.txt",
       "\xC3\xA9\xC3\xA9\tx\n\xE2\x94\x80\ty\n", "\xE9\xE9      x\r\n" + in_pc8("\xC4") + "       y\r\n"},
      {"81 two-byte characters fill a line; the 82nd wraps", "a.txt", repeat("\xC3\xA9", 82),
       std::string(81, '\xE9') + "\r\n\xE9"},
      {"the wrap ends a run of PC-8 characters, and the next line switches again", "a.txt",
       repeat("\xE2\x94\x80", 82), in_pc8(std::string(81, '\xC4')) + "\r\n" + in_pc8("\xC4")},
      {"a byte-order mark at the start is dropped; a later one is a zero-width character: nothing", "a.txt",
       "\xEF\xBB\xBF" "a\xEF\xBB\xBF\n", "a\r\n"},
      {"control bytes go out as they are and take no column", "a.txt", "a\x07" + std::string(80, 'b') + "c",
       "a\x07" + std::string(80, 'b') + "\r\nc"},
      {"a full line keeps a control byte before its wrap", "a.txt", std::string(81, 'x') + "\x1b\ny",
       std::string(81, 'x') + "\x1b\r\ny"},
      {"a two-byte sequence split by the 64 KiB read block", "a.txt", overprints + "\xC3\xA9\n",
       overprints + "\xE9\r\n"},
      {"a three-byte sequence split after its first byte", "a.txt", overprints + "\xE2\x82\xAC\n",
       overprints + "\x80\r\n"},
      {"a three-byte sequence split after its second byte", "a.txt", overprints.substr(1) + "\xE2\x82\xAC\n",
       overprints.substr(1) + "\x80\r\n"},
      {"a file that ends inside a sequence: its bytes stand alone", "a.txt", "x\xE2\x82", "x\xE2\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    RunResult r = run_kesto({"-u", dir.write(c.name, c.content)});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bytes(utf8_header() + front + left_half + c.printed + footer(c.name, 1) + eject() + job_end, r.pcl));
  }
}

// A file's own escape sequences: a terminal one prints nothing, its bold
// and underline are the printer's own, set just before the text they
// style and ended before what the layout writes; a universal exit prints
// as text; every other sequence passes byte for byte.
TEST_F(GoldenJobs, EscapeSequencesOfAFile) {
  const std::string bold = "\033(s3B", medium = "\033(s0B", underline = "\033&dD", no_underline = "\033&d@";
  const std::string escape_picture = "\033&p1X\033";
  struct {
    const char* what;
    std::vector<std::string> options;
    std::string content;
    std::string printed;  // what stands between the left half's margins and the footer
  } cases[] = {
      {"bold and its reset, around the text they style", {}, "a\033[1mb\033[0mc", "a" + bold + "b" + medium + "c"},
      {"a style is set only for text: before a line end or another sequence it writes nothing", {},
       "\033[1m\033[0m\n\033[4m\n\033[24mx", "\r\n\r\nx"},
      {"a style outlives the line end, ended before it and set again after it", {}, "\033[1ma\nb\033[22m",
       bold + "a" + medium + "\r\n" + bold + "b" + medium},
      {"bold and underline at once; an empty one ends both", {}, "\033[1;4mx\033[my",
       bold + underline + "x" + medium + no_underline + "y"},
      {"colours, with numbers of their own, print nothing and set nothing", {}, "\033[38;5;1;48;2;1;4;1mx\033[31mz",
       "xz"},
      {"another function, and one with a private marker, print nothing", {}, "\033[2K\033[>4;2mx\033[?25h", "x"},
      {"a byte that cannot be in one ends it unread and is read as text", {}, "\033[1\ty", "        y"},
      {"the universal exit: its ESC as a picture, the rest as text", {}, "\033%-12345X@PJL\n",
       escape_picture + "%-12345X@PJL\r\n"},
      {"every other escape sequence passes, taking its columns as ever", {}, "\033(s3Bx\033E\033%-12345Y\033",
       "\033(s3Bx\033E\033%-12345Y\033"},
      {"a universal exit that a dropped terminal sequence would join is shown too", {}, "\033%-\033[0m12345X",
       escape_picture + "%-12345X"},
      {"-l: the blanks over the field after a lone CR are regular", {"-l"}, "\033[4mab\rc",
       numbered(1) + underline + "ab\r" + no_underline + "      " + underline + "c" + no_underline},
      {"-l: a wrap ends the style before the line end and the field", {"-l"}, "\033[1m" + std::string(76, 'x'),
       numbered(1) + bold + std::string(75, 'x') + medium + "\r\n" + continued + bold + "x" + medium},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::string> words = c.options;
    words.push_back(dir.write("a.txt", c.content));
    RunResult r = run_kesto(words);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bytes(header() + front + left_half + c.printed + footer("a.txt", 1) + eject() + job_end, r.pcl));
  }
  TempDir dir;
  RunResult r = run_kesto({"-u", dir.write("a.txt", "\033%-12345X")});
  EXPECT_TRUE(same_bytes(utf8_header() + front + left_half + "?%-12345X" + footer("a.txt", 1) + eject() + job_end, r.pcl))
      << "-u: the universal exit's ESC as '?'";
  // With -u SO and SI are left out: they would join its bytes.
  r = run_kesto({"-u", dir.write("b.txt", "\033%-\01712345X")});
  EXPECT_TRUE(same_bytes(utf8_header() + front + left_half + "?%-12345X" + footer("b.txt", 1) + eject() + job_end, r.pcl))
      << "-u: the universal exit split by SI";
}

// The stamp counts the characters of a name, and shortens a long one
// between characters.
TEST_F(GoldenJobs, Utf8NamesInTheStamp) {
  std::string e_acute = "\xC3\xA9";
  struct {
    std::string name, shown;
  } cases[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e.txt", "Gr\xFC\xDF" "e.txt"},
      {repeat(e_acute, 50) + ".txt", std::string(3, '\xE9') + "..." + std::string(37, '\xE9') + ".txt"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    RunResult r = run_kesto({"-u", dir.write(c.name, "x")});
    EXPECT_TRUE(same_bytes(utf8_header() + front + left_half + "x" + footer(c.shown, 1) + eject() + job_end, r.pcl));
  }
}

// Screens number their lines already.
TEST_F(GoldenJobs, ScreensAreTheSameWithLineNumbers) {
  TempDir dir;
  std::string screens = dir.write("s.blk", std::string(64 * 20, 's') + "\t\r\n\b");
  RunResult plain = run_kesto({"-s", screens});
  EXPECT_EQ(plain.status, 0);
  EXPECT_TRUE(same_bytes(plain.pcl, run_kesto({"-s", "-l", screens}).pcl));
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
  std::string a = dir.write("a.txt", "x");
  std::string e = dir.write("e.txt", "");
  RunResult r = run_kesto({a, dir.path() + "/missing*.txt", e});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(banner) + "Now printing file: " + a + "\nFile " + dir.path() +
                       "/missing*.txt not found.\nFile " + e + " is empty; nothing printed.\n"
                       "Done: 1 sheet on 1 leaf of paper.\n");
  EXPECT_EQ(r.err, "kesto: " + dir.path() + "/missing*.txt: no regular file matches\n");
}

TEST_F(GoldenJobs, PaperBinValuesSelectTheirSource) {
  TempDir dir;
  std::string a = dir.write("a.txt", "x");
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
