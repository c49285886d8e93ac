// SPDX-License-Identifier: MIT
// Option values that cannot work: refused with a message that names them,
// the usage listing, status 1 and no output opened; and the values at the
// edges of what works, taken.
#include <gtest/gtest.h>

#include "job/check_settings.h"
#include "options/parse_options.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

struct Outcome {
  RunResult result;
  bool opened_output;
};

Outcome run(std::vector<std::string> words, const char* kesto = nullptr) {
  FakeSystem system;
  system.add_file("f.txt", "text\n");
  if (kesto != nullptr) system.environment_values["KESTO"] = kesto;
  words.push_back("f.txt");
  RunResult result = run_kesto(system, words);
  return {result, !system.outputs.empty()};
}

TEST(Refusals, ValuesThatCannotWorkAreRefusedBeforeTheOutputOpens) {
  const std::string letter = " lines on letter paper";
  const std::string fits = ": the number does not fit in 16 bits (-32768 to 32767)";
  const std::string tab_place = ": the first tab's place must be 0 to 6, or -1 for no tabs";
  const std::string no_name = ": the output needs a name: a file, a device, or PRN for the printer";
  const std::string sheets =
      ": the sheets must be FIRST, FIRST- or FIRST-LAST, numbers from 1 to 32767 with FIRST no more than LAST";
  const std::string route = ": the language must be pcl or pdf (in any case)";
  struct {
    const char* what;
    std::vector<std::string> words;
    const char* kesto;
    std::string message;
  } cases[] = {
      {"the stamp would leave the paper", {"-p72"}, nullptr,
       "kesto: -p72: the print length must be 2 to 71" + letter},
      {"no line of text above the stamp", {"-p1"}, nullptr, "kesto: -p1: the print length must be 2 to 71" + letter},
      {"the stamp on the text", {"-p0"}, nullptr, "kesto: -p0: the print length must be 2 to 71" + letter},
      {"the stamp above the text", {"-p-5"}, nullptr, "kesto: -p-5: the print length must be 2 to 71" + letter},
      {"a hexadecimal value is shown in decimal", {"-p0x48"}, nullptr,
       "kesto: -p72: the print length must be 2 to 71" + letter},
      {"without the stamp, no line of text", {"-x", "-p-1"}, nullptr,
       "kesto: -p-1: the print length must be 0 to 71 lines with -x on letter paper"},
      {"screens keep a top margin of 5 lines", {"-s", "-p67"}, nullptr,
       "kesto: -p67: the print length must be 2 to 66 lines with -s on letter paper"},
      {"screens without the stamp", {"-sx", "-p67"}, nullptr,
       "kesto: -p67: the print length must be 0 to 66 lines with -s and -x on letter paper"},
      {"A4 is 70 dots shorter", {"-a", "-p68"}, nullptr,
       "kesto: -p68: the print length must be 2 to 67 lines on A4 paper (-a)"},
      {"screens on A4", {"-a", "-s", "-p65"}, nullptr,
       "kesto: -p65: the print length must be 2 to 64 lines with -s on A4 paper (-a)"},
      {"a print length from KESTO", {}, "-p80", "kesto: -p80 (from KESTO): the print length must be 2 to 71" + letter},
      {"from KESTO, too long once the command line asks for A4", {"-a"}, "-p70",
       "kesto: -p70 (from KESTO): the print length must be 2 to 67 lines on A4 paper (-a)"},
      {"set in KESTO and again on the command line", {"-p80"}, "-p80",
       "kesto: -p80: the print length must be 2 to 71" + letter},
      {"a tab place beyond the sixth", {"-m7"}, nullptr, "kesto: -m7" + tab_place},
      {"a start that used to wrap between the places", {"-m133"}, nullptr, "kesto: -m133" + tab_place},
      {"a negative place other than -1", {"-m-2"}, nullptr, "kesto: -m-2" + tab_place},
      {"a tab place from KESTO", {}, "-m9", "kesto: -m9 (from KESTO)" + tab_place},
      {"a number above 32767 no longer wraps", {"-p99999"}, nullptr, "kesto: -p99999" + fits},
      {"nor one that would turn tabs off", {"-m32768"}, nullptr, "kesto: -m32768" + fits},
      {"nor one that would wrap to 0", {"-t65536"}, nullptr, "kesto: -t65536" + fits},
      {"below -32768", {"-b-32769"}, nullptr, "kesto: -b-32769" + fits},
      {"hexadecimal, shown as typed", {"-dP0x8000"}, nullptr, "kesto: -P0x8000" + fits},
      {"octal", {"-m0100000"}, nullptr, "kesto: -m0100000" + fits},
      {"any number of digits", {"-p123456789012345678901234567890"}, nullptr,
       "kesto: -p123456789012345678901234567890" + fits},
      {"a number in KESTO, blanks as typed", {}, "-dp 99999", "kesto: -p 99999 (from KESTO)" + fits},
      {"a number in KESTO, even when the command line sets its own", {"-p60"}, "-p99999",
       "kesto: -p99999 (from KESTO)" + fits},
      {"an output without a name", {"-o"}, nullptr, "kesto: -o" + no_name},
      {"an output without a name from KESTO", {}, "-o", "kesto: -o (from KESTO)" + no_name},
      {"no copy at all", {"-k0"}, nullptr, "kesto: -k0: the number of copies must be 1 to 999"},
      {"more copies than a printer counts", {"-k1000"}, nullptr, "kesto: -k1000: the number of copies must be 1 to 999"},
      {"copies from KESTO", {}, "-k-2", "kesto: -k-2 (from KESTO): the number of copies must be 1 to 999"},
      {"no sheet 0", {"-r0"}, nullptr, "kesto: -r0" + sheets},
      {"a range that ends before it starts", {"-r5-2"}, nullptr, "kesto: -r5-2" + sheets},
      {"a range without a number", {"-r"}, nullptr, "kesto: -r" + sheets},
      {"a range of words", {"-rfive"}, nullptr, "kesto: -rfive" + sheets},
      {"a range with more behind it", {"-r5-6x"}, nullptr, "kesto: -r5-6x" + sheets},
      {"a range with a negative end", {"-r5--6"}, nullptr, "kesto: -r5--6" + sheets},
      {"a sheet number beyond 16 bits", {"-r40000"}, nullptr, "kesto: -r40000" + sheets},
      {"two ranges", {"-r1-2,5"}, nullptr, "kesto: -r1-2,5" + sheets},
      {"a range from KESTO", {}, "-r3-1", "kesto: -r3-1 (from KESTO)" + sheets},
      {"a language that is no route", {"-fps"}, nullptr, "kesto: -fps" + route},
      {"a language left out", {"-f"}, nullptr, "kesto: -f" + route},
      {"a language from KESTO", {}, "-fraw", "kesto: -fraw (from KESTO)" + route},
      {"a queue without a name", {"-q"}, nullptr, "kesto: -q: the queue needs a name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome r = run(c.words, c.kesto);
    EXPECT_EQ(r.result.status, 1);
    EXPECT_FALSE(r.opened_output);
    EXPECT_EQ(r.result.out, banner);
    const std::string& err = r.result.err;
    EXPECT_EQ(err.substr(0, err.find('\n')), c.message);
    // The usage listing follows, from its first line to its last.
    std::size_t listing = err.find('\n') + 1;
    EXPECT_EQ(err.compare(listing, 7, "-x     "), 0) << err;
    EXPECT_NE(err.find("-o<str> output device or file"), std::string::npos) << err;
  }
}

TEST(Refusals, ValuesAtTheEdgesOfWhatWorksAreTaken) {
  struct {
    std::vector<std::string> words;
    const char* kesto;
  } cases[] = {
      {{"-p2"}, nullptr},
      {{"-p71"}, nullptr},
      {{"-p0x47"}, nullptr},
      {{"-x", "-p0"}, nullptr},
      {{"-s", "-p66"}, nullptr},
      {{"-s", "-x", "-p0"}, nullptr},
      {{"-a", "-p67"}, nullptr},
      {{"-a", "-s", "-p64"}, nullptr},
      {{"-i", "-p0"}, nullptr},  // IBM mode has its own print length
      {{"-i", "-a", "-p-32768"}, nullptr},
      {{"-p60"}, "-p80"},  // the command line replaces what KESTO set
      {{"-b32767", "-b-32768", "-t-32768", "-t32767"}, nullptr},
      {{"-t-0x8000", "-b077777", "-t0x7FFF"}, nullptr},
      {{"-m0"}, nullptr},
      {{"-m6"}, nullptr},
      {{"-m-1"}, "-m3"},  // the command line turns KESTO's tabs off
      {{"-i", "-m32767"}, nullptr},  // IBM mode has no tabs
      {{"-oPRN"}, nullptr},
      {{"-k1", "-k999", "-k0x3E7"}, nullptr},
      {{"-r1"}, nullptr},
      {{"-r1-32767"}, nullptr},
      {{"-r1-"}, nullptr},
      {{"-r01-0x10"}, nullptr},  // numbers as every option reads them
      {{"-r1"}, "-r 0"},         // the command line replaces what KESTO set
      {{"-w"}, nullptr},
      {{"-fPcL", "-qlaser"}, nullptr},
      {{"-fPDF"}, "-qlaser/duplex"},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    SCOPED_TRACE(words + (c.kesto ? std::string("KESTO=") + c.kesto : ""));
    Outcome r = run(c.words, c.kesto);
    EXPECT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(r.result.err, "");
  }
}

// Where PRN is the printer's port, as for kesto.exe (and for the capturing
// system of these tests, to which every output is a file), there is no
// spooler whose queue or language could be chosen; for a file they change
// nothing.
TEST(Refusals, QueueAndLanguageNeedAPrintSpooler) {
  ScopedEnv no_environment_options("KESTO", nullptr);
  TempDir dir;
  std::string file = dir.write("f.txt", "text\n");
  const std::string port =
      ": PRN is the printer's port here, not a print spooler: it takes the job as PCL, and has no queues";
  struct {
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {{"-qlaser"}, "kesto: -qlaser" + port},
      {{"-fpdf", "-oprn"}, "kesto: -fpdf" + port},
      {{"-fpcl", "-qlaser"}, "kesto: -qlaser" + port},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = c.words;
    words.push_back(file);
    RunResult r = run_kesto(words);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
    EXPECT_EQ(r.pcl, "");
  }
  RunResult to_file = run_kesto({"-qlaser", "-fpdf", "-o" + dir.path() + "/out.pcl", file});
  EXPECT_EQ(to_file.status, 0) << to_file.err;
}

TEST(Refusals, TheParserTellsWhetherANumberFitsAsTyped) {
  struct {
    const char* text;
    bool fits;
    int16_t value;  ///< the low 16 bits all the same
  } cases[] = {
      {"32767", true, 32767},
      {"32768", false, -32768},
      {"-32768", true, -32768},
      {"-32769", false, 32767},
      {"077777", true, 32767},
      {"0100000", false, -32768},
      {"0x7fff", true, 32767},
      {"0x8000", false, -32768},
      {"-0x8000", true, -32768},
      {"0xFFFF", false, -1},
      {"65536", false, 0},
      {"99999999999999999999999", false, -1},
      {"00000000000000000000017", true, 15},
      {"", true, 0},
      {"-", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* p = c.text;
    ParsedInt number = parse_int(p);
    EXPECT_EQ(number.fits, c.fits);
    EXPECT_EQ(number.value, c.value);
    EXPECT_STREQ(p, "");
  }
}

TEST(Refusals, AParseStopsAtANumberThatDoesNotFitAndStoresNothing) {
  int16_t number = 7, flag = 0;
  OptionEntry table[] = {
      {option_key('n', static_cast<uint16_t>(OptionType::Integer)), {&number, nullptr, nullptr}, "a number"},
      {option_key('f', static_cast<uint16_t>(OptionType::Boolean)), {&flag, nullptr, nullptr}, "a flag"},
  };
  std::string w0 = "prog", w1 = "-n40000f", w2 = "-f", w3 = "file";
  char* argv[] = {w0.data(), w1.data(), w2.data(), w3.data()};
  ParseResult r = parse_options(4, argv, table, 2, stderr);
  EXPECT_EQ(r.status, ParseResult::NumberOutOfRange);
  EXPECT_EQ(r.out_of_range, "n40000");
  EXPECT_EQ(r.out_of_range.data(), w1.data() + 1);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(r.applied, (std::vector<bool>{false, false}));

  char* argv2[] = {w0.data(), w2.data(), w3.data()};
  ParseResult ok = parse_options(3, argv2, table, 2, stderr);
  EXPECT_EQ(ok.status, ParseResult::Ok);
  EXPECT_EQ(ok.applied, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace kesto::testing
