// SPDX-License-Identifier: MIT
// Options from KESTO and the command line, the usage listing, and the
// settings derived from them.
#include <gtest/gtest.h>

#include <memory>

#include "job/derive_settings.h"
#include "job/read_settings.h"
#include "options/parse_options.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

struct Parsed {
  bool ok;
  // The job lives on: a string option may refer into its copy of KESTO.
  std::unique_ptr<FakeSystem> system = std::make_unique<FakeSystem>();
  std::unique_ptr<Job> job;
  std::vector<std::string> retained;
  std::string err;
  const Settings& settings() const { return job->settings; }
};

// Reads the settings for the words after the program name, with KESTO as
// given (nullptr: unset). The words live on in storage, as strings set by
// options refer into them.
Parsed parse(std::vector<std::string>& storage, const char* kesto) {
  Parsed p;
  if (kesto != nullptr) p.system->environment_values["KESTO"] = kesto;
  storage.insert(storage.begin(), "kesto");
  std::vector<char*> argv;
  for (std::string& w : storage) argv.push_back(w.data());
  char* err_text = nullptr;
  std::size_t err_size = 0;
  std::FILE* err = open_memstream(&err_text, &err_size);
  p.job = std::make_unique<Job>(*p.system, Console{stdout, err});
  SettingsOutcome outcome = read_settings(*p.job, static_cast<int>(argv.size()), argv.data());
  p.ok = outcome.request != SettingsOutcome::usage_error;
  for (int i = 1; i < outcome.retained; ++i) p.retained.push_back(argv[i]);
  std::fclose(err);
  p.err.assign(err_text, err_size);
  std::free(err_text);
  return p;
}

struct OptionCase {
  const char* what;
  std::vector<std::string> words;
  const char* kesto;
  bool ok;
  std::vector<std::string> retained;
  void (*check)(const Settings&);
};

TEST(Options, WordsAndKestoGiveTheirSettings) {
  OptionCase cases[] = {
      {"integer and flag in one word", {"-p60d"}, nullptr, true, {},
       [](const Settings& s) { EXPECT_EQ(s.print_length, 60); EXPECT_EQ(s.duplex, 1); }},
      {"a missing number is 0", {"-x", "-pd"}, nullptr, true, {},
       [](const Settings& s) { EXPECT_EQ(s.print_length, 0); EXPECT_EQ(s.duplex, 1); }},
      {"a number in the next word is a file argument", {"-x", "-p", "60"}, nullptr, true, {"60"},
       [](const Settings& s) { EXPECT_EQ(s.print_length, 0); }},
      {"upper-case letters are folded", {"-P60"}, nullptr, true, {},
       [](const Settings& s) { EXPECT_EQ(s.print_length, 60); }},
      {"a string option takes the rest of the word", {"-odx"}, nullptr, true, {},
       [](const Settings& s) { EXPECT_STREQ(s.output_name, "dx"); EXPECT_EQ(s.duplex, 0); }},
      {"a string option alone is the empty text, which is refused", {"-o"}, nullptr, false, {},
       [](const Settings& s) { EXPECT_STREQ(s.output_name, ""); }},
      {"a lone - is a file argument: standard input", {"-", "a"}, nullptr, true, {"-", "a"}, [](const Settings&) {}},
      {"KESTO: a lone - changes nothing", {"x"}, "-", true, {"x"}, [](const Settings&) {}},
      {"files and options mix in any order", {"a.txt", "-d", "b.txt"}, nullptr, true, {"a.txt", "b.txt"},
       [](const Settings& s) { EXPECT_EQ(s.duplex, 1); }},
      {"the last value wins", {"-p50", "-p60"}, nullptr, true, {},
       [](const Settings& s) { EXPECT_EQ(s.print_length, 60); }},
      {"KESTO: flags and numbers in one word", {"x"}, "-dp60", true, {"x"},
       [](const Settings& s) { EXPECT_EQ(s.duplex, 1); EXPECT_EQ(s.print_length, 60); }},
      {"KESTO: a string runs to the end, blanks included", {"x"}, "-xnMy tabs", true, {"x"},
       [](const Settings& s) { EXPECT_EQ(s.no_stamp, 1); EXPECT_STREQ(s.tab_name, "My tabs"); }},
      {"KESTO: blanks before a number are skipped", {"x"}, "-p 60", true, {"x"},
       [](const Settings& s) { EXPECT_EQ(s.print_length, 60); }},
      {"KESTO: a value without '-' changes nothing", {"x"}, "d", true, {"x"},
       [](const Settings& s) { EXPECT_EQ(s.duplex, 0); }},
      {"KESTO: the empty value changes nothing", {"x"}, "", true, {"x"},
       [](const Settings& s) { EXPECT_EQ(s.print_length, 62); }},
      {"KESTO: the command line replaces numbers", {"-m-1"}, "-m3", true, {},
       [](const Settings& s) { EXPECT_EQ(s.tab_start, -1); }},
      {"KESTO: flags set there stay set", {"-p50"}, "-dx", true, {},
       [](const Settings& s) { EXPECT_EQ(s.duplex, 1); EXPECT_EQ(s.no_stamp, 1); EXPECT_EQ(s.print_length, 50); }},
      {"KESTO: a blank between options is illegal", {"x"}, "-d -m2", false, {},
       [](const Settings& s) { EXPECT_EQ(s.duplex, 1); }},
      {"an illegal letter", {"-Q"}, nullptr, false, {}, [](const Settings&) {}},
      {"a '-' among letters is an illegal letter", {"-x-"}, nullptr, false, {}, [](const Settings&) {}},
      {"-- ends the options: every word after it is a file, -x.txt and --help too",
       {"-d", "--", "-x.txt", "-", "--", "--help"}, nullptr, true, {"-x.txt", "-", "--", "--help"},
       [](const Settings& s) { EXPECT_EQ(s.duplex, 1); EXPECT_EQ(s.no_stamp, 0); }},
      {"-- alone", {"--"}, nullptr, true, {}, [](const Settings&) {}},
      {"any other word that begins with -- is illegal", {"--bogus", "-d"}, nullptr, false, {},
       [](const Settings& s) { EXPECT_EQ(s.duplex, 0); }},
      {"KESTO: -- ends only KESTO's options", {"-d", "x"}, "--", true, {"x"},
       [](const Settings& s) { EXPECT_EQ(s.duplex, 1); }},
      {"the digits left by a number are letters", {"-p08"}, nullptr, false, {},
       [](const Settings& s) { EXPECT_EQ(s.print_length, 0); }},
      {"no words at all", {}, nullptr, false, {}, [](const Settings&) {}},
      {"a tab spacing of 0 is refused", {"-t0", "a"}, nullptr, false, {"a"}, [](const Settings&) {}},
      {"a negative tab spacing is taken", {"-t-4"}, nullptr, true, {},
       [](const Settings& s) { EXPECT_EQ(s.tab_size, -4); }},
  };
  for (OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    Parsed p = parse(c.words, c.kesto);
    EXPECT_EQ(p.ok, c.ok) << p.err;
    if (c.ok) {
      EXPECT_EQ(p.retained, c.retained);
    }
    c.check(p.settings());
  }
}

TEST(Options, NumbersAreReadTheCWayIn16Bits) {
  struct {
    const char* text;
    int16_t value;
    const char* rest;
  } cases[] = {
      {"60", 60, ""},      {"010", 8, ""},      {"0x1F", 31, ""},   {"0X1f", 31, ""}, {"0", 0, ""},
      {"0x", 0, ""},       {"-", 0, ""},        {"-5", -5, ""},     {"08", 0, "8"},   {"+5", 0, "+5"},
      {"  \t\n7d", 7, "d"}, {"32768", -32768, ""}, {"65537", 1, ""}, {"- 5", 0, " 5"}, {"0xfffF", -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const char* p = c.text;
    EXPECT_EQ(parse_int(p).value, c.value);
    EXPECT_STREQ(p, c.rest);
  }
}

const char* const initial_usage =
    "-x      turn off date and time stamp             (value is FALSE)\n"
    "-s      enable Forth screenfile mode             (value is FALSE)\n"
    "-v      disable vertical line                    (value is FALSE)\n"
    "-t<num> spacing of tab stops                     (value is 8    )\n"
    "-p<num> print length in lines                    (value is 62   )\n"
    "-i      IBM mode, 66 lines, no FF's              (value is FALSE)\n"
    "-d      turn on duplex printing                  (value is FALSE)\n"
    "-b<num> paper bin (1=top, 2=bottom, 3=manual)    (value is 0    )\n"
    "-a      A4 paper instead of letter               (value is FALSE)\n"
    "-u      text is UTF-8                            (value is FALSE)\n"
    "-l      number the lines                         (value is FALSE)\n"
    "-e<str> highlight syntax [language]              (value is <(null)>)\n"
    "-c      combine files on one sheet               (value is FALSE)\n"
    "-m<num> create index divider tabs [start pos]    (value is -1   )\n"
    "-n<str> name to print on index tab               (value is <(null)>)\n"
    "-o<str> output device or file                    (value is <PRN>)\n"
    "-k<num> number of copies (1 to 999)              (value is 1    )\n"
    "-r<str> print only sheets <first>[-<last>]       (value is <(null)>)\n"
    "-w      count the sheets, send nothing           (value is FALSE)\n"
    "-q<str> print queue (default: lp's choice)       (value is <(null)>)\n"
    "-f<str> force the language sent: pcl or pdf      (value is <(null)>)\n"
    "--      end of options: the words after it are not options\n";

TEST(Options, EmptyCommandLineListsUsageAndEndsWithStatusOne) {
  ScopedEnv env("KESTO", nullptr);
  RunResult r = run_kesto({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, banner);
  EXPECT_EQ(r.err, initial_usage);
  EXPECT_EQ(r.pcl, "");  // the output is never opened
}

TEST(Options, HelpAndVersionAnswerOnStandardOutputWithStatusZero) {
  ScopedEnv env("KESTO", "-d");
  std::string usage_with_duplex = initial_usage;
  std::string d_off = "printing                  (value is FALSE)";
  usage_with_duplex.replace(usage_with_duplex.find(d_off), d_off.size(), "printing                  (value is TRUE )");
  std::string p60 = usage_with_duplex;
  p60.replace(p60.find("(value is 62   )"), 16, "(value is 60   )");
  struct {
    std::vector<std::string> words;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--help"}, 0, banner + usage_with_duplex, ""},
      {{"-p60", "--help", "a.txt"}, 0, banner + p60, ""},
      {{"--help", "-p60", "--help", "--", "--help"}, 0, banner + p60, ""},
      {{"--version"}, 0, "Kesto, version 2.6\n", ""},
      {{"-Q", "--version"}, 0, "Kesto, version 2.6\n", ""},
      {{"--helps"}, 1, banner, "Illegal argument <--helps>.   Legal arguments are:\n\n" + usage_with_duplex},
      {{"--", "--help"}, 1, std::string(banner) + "File --help not found.\n",
       "kesto: --help: No such file or directory\nkesto: no file to print; nothing was written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[0]);
    RunResult r = run_kesto(c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.pcl, "");
  }
}

TEST(Options, AnIllegalLetterOrWordFromKestoSaysSo) {
  struct {
    const char* kesto;
    std::string first_line, last_line;
  } cases[] = {
      {"-d -m2", "Illegal argument < >.   Legal arguments are:",
       "kesto: the illegal letter < > came from the KESTO variable, which holds \"-d -m2\"\n"},
      {"--dm2", "Illegal argument <--dm2>.   Legal arguments are:",
       "kesto: the illegal word <--dm2> came from the KESTO variable, which holds \"--dm2\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kesto);
    ScopedEnv env("KESTO", c.kesto);
    RunResult r = run_kesto({"a.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_line);
    EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1), c.last_line);
  }
}

TEST(Options, UsageShowsTheValuesFromKesto) {
  ScopedEnv env("KESTO", "-dp50");
  RunResult r = run_kesto({});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("-d      turn on duplex printing                  (value is TRUE )\n"), std::string::npos);
  EXPECT_NE(r.err.find("-p<num> print length in lines                    (value is 50   )\n"), std::string::npos);
}

TEST(Options, IllegalLetterIsNamedAsTyped) {
  ScopedEnv env("KESTO", nullptr);
  RunResult r = run_kesto({"-dY", "a.txt"});
  EXPECT_EQ(r.status, 1);
  std::string usage_after_d = initial_usage;
  std::string d_off = "printing                  (value is FALSE)";
  usage_after_d.replace(usage_after_d.find(d_off), d_off.size(), "printing                  (value is TRUE )");
  EXPECT_EQ(r.err, "Illegal argument <Y>.   Legal arguments are:\n\n" + usage_after_d);
  EXPECT_EQ(r.pcl, "");
}

TEST(Options, ZeroTabSpacingIsRefusedBeforeTheOutputOpens) {
  ScopedEnv env("KESTO", nullptr);
  RunResult r = run_kesto({"-t0", "a.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "kesto: -t0: the spacing of tab stops must be a whole number other than 0"
            " (a negative spacing counts as its magnitude)\n");
  EXPECT_EQ(r.pcl, "");
}

// kesto's own table uses only three of the types; the parser has all five.
TEST(Options, CharacterProcedureAndInvalidRows) {
  int16_t character = 0;
  int16_t untouched = 5;
  static std::string called_with;
  OptionEntry table[] = {
      {option_key('c', static_cast<uint16_t>(OptionType::Character)), {&character, nullptr, nullptr}, "a character"},
      {option_key('f', static_cast<uint16_t>(OptionType::Procedure)),
       {nullptr, nullptr, [](const char* text) { called_with = text; }},
       "a procedure"},
      {option_key('z', 9), {&untouched, nullptr, nullptr}, "a bad type"},
  };
  char* err_text = nullptr;
  std::size_t err_size = 0;
  std::FILE* err = open_memstream(&err_text, &err_size);
  std::string w0 = "k", w1 = "-cQzd", w2 = "-frest", w3 = "-c";
  char* argv[] = {w0.data(), w1.data(), w2.data()};
  // -cQ stores Q; z has a bad type and the scan goes on at d, which is illegal.
  ParseResult r = parse_options(3, argv, table, 3, err);
  EXPECT_EQ(r.status, ParseResult::IllegalLetter);
  EXPECT_EQ(r.illegal_letter, 'd');
  EXPECT_EQ(character, 'Q');
  EXPECT_EQ(untouched, 5);
  print_usage(table, 3, err);
  std::fclose(err);
  EXPECT_EQ(std::string(err_text, err_size),
            "INTERNAL ERROR: BAD ARGUMENT TYPE\n"
            "-c<c>   a character                              (value is Q    )\n"
            "-f<str> a procedure                             \n"
            "--      end of options: the words after it are not options\n");
  std::free(err_text);

  char* argv2[] = {w0.data(), w2.data(), w3.data()};
  EXPECT_EQ(parse_options(3, argv2, table, 3, stderr).status, ParseResult::Ok);
  EXPECT_EQ(called_with, "rest");
  EXPECT_EQ(character, 0);  // a Character letter at the end of its word stores 0
}

TEST(Options, DerivedSettingsFollowThePrintLength) {
  struct {
    int16_t print_length;
    int16_t no_stamp, screen_mode, ibm_mode;
    int16_t top_margin, lines_per_half;
  } cases[] = {
      {62, 0, 0, 0, 5, 60},  {65, 0, 0, 0, 3, 63},   {72, 0, 0, 0, 0, 70},  {73, 0, 0, 0, 0, 71},
      {75, 0, 0, 0, -1, 73}, {80, 0, 0, 0, -4, 78},  {62, 1, 0, 0, 5, 62},  {40, 0, 1, 0, 5, 38},
      {40, 0, 0, 1, 4, 65},  {40, 0, 1, 1, 4, 65},   {-32768, 0, 0, 0, -16348, 32766},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "print length " << c.print_length << " x" << c.no_stamp << " s"
                                      << c.screen_mode << " i" << c.ibm_mode);
    Settings s;
    s.print_length = c.print_length;
    s.no_stamp = c.no_stamp;
    s.screen_mode = c.screen_mode;
    s.ibm_mode = c.ibm_mode;
    s.tab_start = 3;
    EXPECT_EQ(derive_settings(s), c.top_margin);
    EXPECT_EQ(s.lines_per_half, c.lines_per_half);
    if (c.ibm_mode) {
      EXPECT_EQ(s.print_length, 65);
      EXPECT_EQ(s.no_stamp, 1);
      EXPECT_EQ(s.tab_start, -1);
    }
  }
}

}  // namespace
}  // namespace kesto::testing
