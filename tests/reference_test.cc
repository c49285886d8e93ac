// SPDX-License-Identifier: MIT
// The real printers against the reference printer: whole jobs, byte for
// byte, for chosen cases and for random files under random option mixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "fake_highlight_module.h"
#include "fake_glyphs_module.h"
#include "reference_characters.h"
#include "reference_printer.h"
#include "test_support.h"

namespace kesto::testing {
namespace {

constexpr int64_t clock_start = 1709802300;  // 7 March 2024, 9:05 UTC
constexpr int64_t clock_step = 37;           // the minute changes every second stamp or so

// The same options held twice: words go on kesto's command line, settings go to the reference. A
// comparison means something only while the two agree, so the helpers below change both in one
// call.
struct Options {
  std::vector<std::string> words;
  Settings settings;
};

// One option word and the value it sets, kept side by side.
void number(Options& o, char letter, int16_t& field, int16_t value) {
  // The value is written in decimal with its sign, so a tab size of -6 becomes the word "-t-6",
  // the form the table of chosen cases uses too.
  o.words.push_back(std::string("-") + letter + std::to_string(value));
  field = value;
}
// An option without a value: the word is the bare letter and the field becomes 1. Calling it twice
// would put the word on the command line twice, so the random tests look at the field first.
void flag(Options& o, char letter, int16_t& field) {
  o.words.push_back(std::string("-") + letter);
  field = 1;
}
void highlight(Options& o) {
  o.words.push_back("-e");
  // both() takes any pointer other than null as -e being set, so it is the pointer that switches
  // styling on.
  o.settings.highlight = "";
}

// The two jobs of one run. When the options are refused or no file prints, reference is empty, and
// comparing the two then checks that kesto wrote nothing.
struct Outcome {
  std::string kesto, reference;
};

// With -e the fake module styles a line's first 16 bytes ('B' bold, 'I'
// italic) and reads lines of up to 64 bytes whole, and it knows *.c files.
constexpr std::size_t styled_bytes = 16;
// Given to the fake module's table, so that a test line can be made longer than the module takes
// in one piece without being very long itself.
constexpr uint32_t module_line_cap = 64;

// Runs kesto on a fake system over the files and works out the same job
// by reference; both see the same clock.
Outcome both(const Options& o, std::vector<ReferenceFile> files) {
  // A fresh system for every call, so no file, module or clock reading is left over from an
  // earlier case or round.
  FakeSystem system;
  system.clock = stepping_clock(clock_start, clock_step);
  FakeHighlightModule module;
  module.table.line_cap = module_line_cap;
  module.styled_bytes = styled_bytes;
  module.install(system);
  // Tells the reference which files the module will style: with -e, every file in screen mode, but
  // otherwise just those whose path ends in ".c". The others keep 0 and print plain. The vector is
  // taken by value because of this change, so the caller's files stay as they were.
  for (ReferenceFile& f : files)
    if (o.settings.highlight != nullptr && (o.settings.screen_mode || f.full_path.ends_with(".c")))
      f.styled_bytes = styled_bytes;
  // Installed whatever the options are, since characters outside the resident sets can come up in
  // any case with -u.
  system.modules["glyphs"] = fake_glyphs_module();
  // Works on a copy, so that o still holds just the options when same_job_in_round() reports them.
  // The output name and then the file paths follow the options, in the order the reference gets
  // the files.
  std::vector<std::string> words = o.words;
  words.push_back("-ojob.pcl");
  for (const ReferenceFile& f : files) {
    // The path is the key, so two files with one path would share a single entry and the later
    // content would replace the earlier. Callers with several files put the file's number in the
    // path.
    FakeSystem::File& file = system.files[f.full_path];
    file.content = f.content;
    file.fails_after = f.fails_after;
    if (!f.opens) file.refuses_opening = EACCES;
    words.push_back(f.full_path);
  }
  RunResult run = run_kesto(system, words);
  // Refused options, or a run that prints no file, send nothing.
  bool any_prints = std::any_of(files.begin(), files.end(), reference_prints);
  bool refused = reference_refuses(o.settings);
  // One printable file is enough for status 0, even when others cannot be opened. A wrong status
  // is reported here but does not change the Outcome, so a random test goes on to its next round
  // if the bytes agree.
  EXPECT_EQ(run.status, refused || !any_prints ? 1 : 0) << run.err;
  if (refused || !any_prints) return {run.pcl, ""};
  // The reference keeps its own time, starting at the same moment and moving on by one step for
  // each stamp it writes: 9:05:00, 9:05:37, 9:06:14, which show as 9:05, 9:05 and 9:06. A stamp
  // too many or too few on either side therefore shows up in the later ones.
  int64_t next = clock_start;
  std::string reference = reference_job(o.settings, files, [&] {
    ReferenceStamp stamp = reference_stamp(next);
    next += clock_step;
    return stamp;
  });
  return {run.pcl, reference};
}

// A file that opens and reads without an error; tests change those fields afterwards. The name is
// what follows the last slash. For a path without one, rfind() gives npos, and npos + 1 wraps to
// 0, so the whole path is the name.
ReferenceFile text_file(const std::string& content, const std::string& path = "dir/f.txt") {
  return {path, path.substr(path.rfind('/') + 1), content, true, std::nullopt};
}

// Counts repeats of the text, not characters: 50 times a pair of characters gives 100 characters.
// An n of 0 or less gives an empty string.
std::string repeat_text(const std::string& text, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text;
  return s;
}

// Every line gets its LF, the last one too. A case that needs an unfinished last line adds that
// text after the call.
std::string lines_of(int n, const std::string& text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text + "\n";
  return s;
}

// Encodes in one, two or three bytes, so c must be below 0x10000; there is no four-byte branch.
// The shifts bind tighter than & and |. U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, which is C3 A9;
// U+2500 gives E2 94 80.
std::string utf8_of(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  return {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

// Every character the reference table names, each between the characters
// next to it, which are mostly in neither set; 20 to a line.
std::string every_named_character() {
  // Each entry adds three characters and a blank, so 20 entries make a line of 80 characters. A
  // table code has to be at least 1, because its lower neighbour is encoded as well.
  std::string text;
  int on_line = 0;
  for (const NamedCharacter& n : named_characters) {
    text += utf8_of(n.code - 1) + utf8_of(n.code) + utf8_of(n.code + 1) + " ";
    if (++on_line % 20 == 0) text += "\n";
  }
  return text;
}

// One round of a random comparison: false, with the round, its options and
// the first difference reported, when the jobs differ.
bool same_job_in_round(int round, const Options& o, const std::vector<ReferenceFile>& files) {
  // The seeds are fixed, so running the same build again reaches the same round with the same
  // options and files. Callers stop at the first false.
  Outcome out = both(o, files);
  if (out.reference == out.kesto) return true;
  std::string words;
  for (const std::string& w : o.words) words += w + " ";
  // Contents can run to hundreds of thousands of bytes, so just the first 400 are shown, escaped
  // because they hold control bytes and broken sequences. ADD_FAILURE does not leave the function,
  // so the difference itself is still reported below.
  for (const ReferenceFile& f : files) ADD_FAILURE() << "file " << escaped(f.full_path) << ": " << escaped(f.content.substr(0, 400));
  ADD_FAILURE() << "round " << round << ", options " << escaped(words) << "\n"
                << same_bytes(out.reference, out.kesto).message();
  return false;
}

TEST(Reference, ChosenCasesGiveTheSameJob) {
  // x80 ends one column short of a full line of 81, so a case can put the character it is about in
  // the last column, or fill the line with one more byte and then test what follows. y200 is long
  // enough to wrap more than once.
  std::string x80(80, 'x'), y200(200, 'y');
  struct Case {
    const char* what;
    std::vector<std::string> option_words;  // each "-<letter><value>" or a flag
    std::string content;
  } cases[] = {
      {"tabs wider than 16 blanks", {"-t20"}, "a\tb\t\tc\n\t\t\tfar\n"},
      {"tab stops that are no power of two", {"-t3"}, "a\tbc\td\tefg\th\n"},
      {"tab stops every 5", {"-t5"}, "\tx\t\ty\n1234\t5\n"},
      {"a negative spacing", {"-t-6"}, "ab\tc\td\n"},
      {"a tab past the last column, then a long line", {}, x80 + "\t" + y200 + "\n"},
      {"wraps on the last line of a full half", {"-p5"}, lines_of(9, std::string(81, 'w') + "z")},
      {"wraps exactly at the end of a full half", {"-p4"}, lines_of(7, std::string(81, 'w'))},
      {"lines of 80, 81 and 82 characters", {}, lines_of(70, std::string(80, 'a')) + lines_of(70, std::string(81, 'b')) +
                                                      lines_of(70, std::string(82, 'c'))},
      {"form feeds in every place", {}, "\f\fa\f\nb\fc\n\f"},
      {"CR LF, lone CRs and Ctrl-Z", {}, "a\r\nb\rc\r\r\nd\r\x1a" "after"},
      {"text crossing the output buffer", {}, lines_of(4000, "\tint value = " + std::string(70, 'v') + ";\t\t// note")},
      {"one line longer than the output buffer", {"-x", "-v"}, std::string(600000, 'L')},
      {"screens", {"-s"}, std::string(64 * 16 * 5 + 30, 's')},
      {"screens with CR LF across records", {"-s", "-m2"}, std::string(63, 'a') + "\r\n" + std::string(62, 'b') + "\r\r\n"},
      {"tabs, no stamp, no divider", {"-m1", "-v", "-x"}, lines_of(300, "\tx")},
      {"IBM mode", {"-i", "-m3"}, lines_of(300, "ibm line")},
      {"duplex, combined, a bin", {"-d", "-c", "-b2"}, lines_of(130, "d")},
      {"duplex, each file on its own leaf", {"-d", "-m2"}, lines_of(130, "d")},
      {"a full left half at the end", {"-m1"}, lines_of(61, "x")},
      {"a full sheet, then form feeds", {}, lines_of(122, "x") + "\f\f\fz\f"},
      {"full sheets without stamp, without divider, in IBM mode", {"-x", "-v"}, lines_of(252, "x")},
      {"IBM mode, a full sheet", {"-i"}, lines_of(132, "x")},
      {"without the divider, a last sheet with only a left half", {"-v"}, lines_of(250, "v")},
      {"lines of exactly 81 characters before every kind of byte", {"-p5"},
       x80 + "x\n" + x80 + "x\f" + x80 + "x\t" + x80 + "x\r" + x80 + "x\b" + x80 + "xy" + x80 + "x"},
      {"carriage returns and backspaces move the column", {},
       "A\b_B\b_" + std::string(90, 'C') + "\r" + y200 + "\b\b\b"},
      {"a screen file that fills its left half", {"-s", "-m1"}, std::string(64 * 49, 's')},
      {"a screen file that fills its sheet", {"-s", "-v"}, std::string(64 * 101, 's')},
      {"-u: characters of both sets and neither, invalid bytes, tabs and wraps", {"-u", "-t3"},
       lines_of(3, "caf\xC3\xA9\t\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\t\xE4\xB8\xAD\x81\xC0\xAF\xED\xA0\x80\x93x\x07") +
           lines_of(2, repeat_text("\xE2\x95\x90\xC3\xA9", 50)) + "\xF0\x9F\x98\x80\b_\r\xE2\x82\xAC\f\xE2\x94\x82"},
      {"-u: a byte-order mark, then a full line before control bytes", {"-u", "-p5"},
       "\xEF\xBB\xBF" + lines_of(6, x80 + "\xE2\x94\x80\x1b\x7f") + x80 + "\xC3\xA9\x01\f"},
      {"-u: every sequence split across the read block", {"-u"},
       std::string(65535, 'a') + "\xC3\xA9" + std::string(65533, 'b') + "\xF0\x9F\x98\x80" +
           std::string(65534, 'c') + "\xE2\x94\x80\xE2\x94\x80"},
      {"-u: every character of both sets, between its neighbours", {"-u"}, every_named_character()},
      {"-u: lines of exactly 81 characters before a blank, DEL and another control byte", {"-u"},
       x80 + "x a\n" + x80 + "x\x7f" "b\n" + x80 + "x\x01" "c\n"},
      {"-u: a byte that takes no column after a tab past the last column leaves the line as it was", {"-u"},
       std::string(80, 'x') + "\t\x07\ry\n" + std::string(80, 'x') + "\t\x1b\tz\n"},
      {"-u: screens", {"-u", "-s", "-m1"},
       "\xEF\xBB\xBF" + std::string(60, 's') + "\xE2\x94\x80" + repeat_text("\xC3\xA9\xE2\x95\x90", 40)},
      {"-u: soft fonts: wide ones at the last column, marks at a line's start and on a full line, zero-width ones",
       {"-u", "-t5"},
       lines_of(2, std::string(79, 'x') + "\xE6\x97\xA5\xE6\x97\xA5") + "\xCC\x81" "a\n" + std::string(81, 'x') +
           "\xCC\x83\xE2\x80\x8D" "y\n" + std::string(80, 'x') + "\xE3\x80\x80" "z\tw\xE6\x97\xA5\t|\n" + "\xCC\x81\xCC\x81\n"},
      {"-u: an e and its accent across the read block, a mark after a tab, NFC's order", {"-u", "-l"},
       std::string(65535, 'a') + "e\xCC\x81" + std::string(65533, 'b') + "\t\xCC\x81" "e\xCC\x82\xCC\xA3" +
           std::string(65532, 'c') + "\xC3\xAA" "\xCC\xA3" "\x1a" "d\n\x1a\r\n\x1a"},
      {"-u: a font's 191 glyphs and the next font's first", {"-u"}, [] {
         // 200 characters from U+4E00 on: 191 fill the first font and the other nine need the next
         // one. They are all different, so none can reuse a glyph that is already there.
         std::string text;
         for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) text += utf8_of(c);
         return text;
       }()},
      {"-u: soft characters in the names and the tab", {"-u", "-m1", "-n\xE6\x97\xA5\xCC\x81x\xC5\x81"}, "text\n"},
      {"-u: a mark after a terminal sequence does not compose with its final byte", {"-u"},
       "m\033[1mn\033[0m\xCC\x81 m\033[m\xCC\x81 m\xCC\x81\n"},
      {"-e -u: a mark composes with the letter that ended the piece before it", {"-u", "-e"},
       std::string(127, 'x') + "n\xCC\x81" + std::string(20, 'y') + "\n"},
      {"-l: numbers, wraps after 75 text columns, empty lines, tabs from the text's first column", {"-l"},
       lines_of(70, std::string(75, 'a')) + lines_of(70, std::string(76, 'b')) + lines_of(3, "") +
           lines_of(2, std::string(200, 'c')) + lines_of(30, "\tint x;\t\t// x") + "no line end"},
      {"-l: form feeds before a line and within one, and a full line before one", {"-l"},
       "\fa\n\f\nb\fc\n" + std::string(75, 'd') + "\f" + std::string(75, 'e') + "\ne\f\f"},
      {"-l: a lone CR and backspaces, never into the field", {"-l"},
       "ab\rcd\r\r\n\b\bx\b_\n\r\n" + std::string(80, 'f') + "\r\b" + std::string(90, 'g') + "\b\b\n"},
      {"-l: a tab past the last column, with long tabs", {"-l", "-t20"}, std::string(70, 'h') + "\t" + y200 + "\n\t\t\tz\n"},
      {"-l: numbers that pass 99,999 widen the field and narrow the text", {"-l", "-x", "-v"},
       lines_of(99990, "n") + lines_of(20, std::string(80, 'w')) + "\r\b" + std::string(75, 'z')},
      {"-l: a number of seven digits", {"-l", "-i"}, lines_of(999999, "") + lines_of(3, std::string(75, 's'))},
      {"-l: with every layout option", {"-l", "-x", "-v", "-m1", "-d", "-c", "-p10"}, lines_of(40, "\tlayout") + "\fend"},
      {"-l: IBM mode", {"-l", "-i"}, lines_of(200, "ibm")},
      {"-l: screens are numbered already", {"-l", "-s"}, std::string(64 * 20, 's')},
      {"terminal sequences of every kind, cut, across lines and wraps", {},
       "a\033[1mb\033[4mc\033[22md\033[0m\033[m\n\033[1;4m" + x80 + "xy\033[38;5;1;48;2;1;4;1mz\033[?4m\033[4:0m"
       "\033[1\tq\033[2K\033[\033[1 qr\033[4\rs\033[1\n\033[4mt\bu\f\033[1mv\033["},
      {"-l -u: terminal sequences, fields, CR, BS and PC-8 runs in their styles", {"-l", "-u", "-t3"},
       "\033[1m\xE2\x94\x80x\033[4m\xE2\x94\x80\033[0m\xE2\x94\x80\r\033[4ma\tb\bc\x07" + x80 + "\033[1m\xC3\xA9\n\033[0m"},
      {"the universal exit, with and without the rest of it", {"-l"},
       "\033%-12345X@PJL\n" + x80 + "\033%-12345X\033%-12345\033%-1B\033"},
      {"-u: the universal exit's ESC as '?'", {"-u"}, "\033%-12345X" + x80 + "\033%-12345X"},
      {"a terminal sequence and a universal exit cut by the read block", {},
       std::string(65535, 'e') + "\033[1mbold\033[0m" + std::string(65530, 'f') + "\033%-12345X"},
      {"-e: styles, wraps, the cap, form feeds, CR, tabs and terminal styles", {"-e", "-l"},
       "xBBy IIz B\n" + std::string(100, 'B') + "\nI\tI\rB\bI\fBB\033[4mIx\033[0mB\r\r\nBIB\r\n" + std::string(20, 'I') + "\r\n"},
      {"-e -u: styles inside and around PC-8 runs", {"-e", "-u"},
       "\xEF\xBB\xBF" "B\xE2\x94\x80" "B\xE2\x94\x80I\xC3\xA9" "B\xE4\xB8\xAD\n\xEF\xBB\xBF" "B"},
      {"-e: screens in their stretches", {"-e", "-s"}, "aBBcIIx" + std::string(200, 'B') + "\r\nI\0B"},
      {"-e -u: screens", {"-e", "-s", "-u"}, "\xEF\xBB\xBF" "B\xE2\x94\x80" "B\xC3\xA9I" + std::string(100, 'I')},
      {"-l -u: characters of both sets, control bytes at a line's start, wraps", {"-l", "-u"},
       lines_of(3, "\x07" "caf\xC3\xA9\t\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90") + lines_of(2, repeat_text("\xE2\x95\x90\xC3\xA9", 40)) +
           std::string(74, 'x') + "\xE2\x94\x80\x1b\n\x1b\f\xE2\x94\x82\r\xE2\x94\x82"},
  };
  for (const Case& c : cases) {
    // Adds the case's description to any failure inside this pass of the loop, including the
    // status check made within both().
    SCOPED_TRACE(c.what);
    // Each case starts from the default settings; nothing set by the case before it carries over.
    Options o;
    for (const std::string& w : c.option_words) {
      char letter = w[1];
      std::string value = w.substr(2);
      // Flags have no value, and the value of -n is text, on which std::stoi would throw; both get
      // 0, which their branches do not use. For "-t-6" the value is "-6", so v is -6.
      int16_t v = value.empty() || letter == 'n' ? 0 : static_cast<int16_t>(std::stoi(value));
      Settings& s = o.settings;
      switch (letter) {
        case 't': number(o, 't', s.tab_size, v); break;
        case 'p': number(o, 'p', s.print_length, v); break;
        case 'm': number(o, 'm', s.tab_start, v); break;
        case 'b': number(o, 'b', s.paper_bin, v); break;
        case 'x': flag(o, 'x', s.no_stamp); break;
        case 'v': flag(o, 'v', s.no_divider); break;
        case 's': flag(o, 's', s.screen_mode); break;
        case 'i': flag(o, 'i', s.ibm_mode); break;
        case 'd': flag(o, 'd', s.duplex); break;
        case 'c': flag(o, 'c', s.combine); break;
        case 'u': flag(o, 'u', s.utf8); break;
        case 'l': flag(o, 'l', s.line_numbers); break;
        case 'e': highlight(o); break;
        case 'n':
          o.words.push_back(w);
          // Points past "-n" into the table's own string. That works because w is a reference into
          // cases, which outlives the call to both(); with a copy of the word as the loop
          // variable, the pointer would dangle after this pass.
          s.tab_name = w.c_str() + 2;
          break;
        // FAIL returns from the test, so a letter missing from the switch stops the whole table
        // instead of running a case with half its options.
        default: FAIL() << "no such option in this table: " << w;
      }
    }
    // The path ends in ".c" so that the cases with -e have a language the fake module knows.
    // Without -e the ending does not matter to the styling.
    Outcome out = both(o, {text_file(c.content, "dir/f.c")});
    // An EXPECT, so the remaining cases still run after one differs.
    EXPECT_TRUE(same_bytes(out.reference, out.kesto));
  }
}

// Text with the bytes that need a decision mixed into ordinary runs of
// every length, and now and then a long line.
std::string random_text(std::mt19937& random, std::size_t size) {
  // The order matters at the front: the code below picks out the form feed as piece 4 and puts
  // piece 1, the line end, in its place. New pieces belong at the end.
  static const std::string pieces[] = {"\t", "\n", "\r\n", "\r", "\f", " ", "\r\r\n", "\t\t", "\b", "x\b_",
                                       "B", "III", "\033[1m", "\033[4m", "\033[0m", "\033[m", "\033[22;24m",
                                       "\033[1;4;38;5;1m", "\033[?4m", "\033[2K", "\033[1", "\033[", "\033",
                                       "\033%-12345X", "\033%-1234", "\033(s3B"};
  std::string text;
  // size is the least length, not the exact one: the last run may go past it, by up to 238 bytes
  // for the longest. A size of 0 gives an empty text, which the test with empty files relies on.
  while (text.size() < size) {
    // Of 100 rolls, 45 give a run of one letter, 40 a piece from the table, 7 a long run, 7 a byte
    // of any value, and the last one a Ctrl-Z once in 20 times. A roll that adds nothing just
    // leads to another.
    unsigned roll = random() % 100;
    if (roll < 45) {
      text += std::string(1 + random() % 12, static_cast<char>('a' + random() % 26));
    } else if (roll < 85) {
      unsigned piece = random() % std::size(pieces);
      if (piece == 4 && random() % 4 != 0) piece = 1;  // form feeds only now and then
      text += pieces[piece];
    } else if (roll < 92) {
      // A third of the long runs are exactly 81 characters, the full width of a line, so that the
      // next byte meets a full line. The others have 60 to 239.
      text += std::string(random() % 3 == 0 ? 81 : 60 + random() % 180, 'L');
    } else if (roll < 99) {
      text += static_cast<char>(random() % 256);
    } else if (random() % 20 == 0) {
      text += '\x1a';
    }
  }
  return text;
}

// Index tab names of every kind: empty, blank, with control bytes, with
// bytes from 0x80 up (UTF-8 or not), and far longer than the tab's face.
const std::string tab_names[] = {
    "Tab",
    "",
    "   ",
    "a\tb c",
    "ctl\x01\x1b" "E\x7f\r\n",
    "high \xe9\x80\xff",
    "T\xC3\xA4" "b\xE2\x94\x82 \xE2\x82",
    "\xE6\x97\xA5\xCC\x81 \xC5\x81\xC4\x84 " "e\xCC\x81",
    "a name far longer than the index tab's face shows, which the printer drops past its edge",
};

// Every option letter (-o names the job's file), each now and then.
Options random_options(std::mt19937& random) {
  // Values are repeated to make them likelier: 8 comes up in 2 of 20 draws here, -1 in 3 of 8 for
  // the first tab. Some values, such as a first tab of 9, are refused, and those rounds check that
  // no job is written. 32767 is the largest spacing the field can hold.
  static const int16_t tab_sizes[] = {8, 8, 1, 2, 3, 4, 5, 6, 7, 9, 12, 16, 17, 19, 20, -1, -3, -8, -20, 32767};
  static const int16_t lengths[] = {62, 62, 62, 2, 1, 0, -1, 3, 10, 40, 66, 72, 100};
  static const int16_t starts[] = {-1, -1, -1, 0, 1, 3, 6, 9};
  Options o;
  Settings& s = o.settings;
  // These four options are given in every round, defaults included, so their words are always on
  // the command line; the flags below come now and then.
  number(o, 't', s.tab_size, tab_sizes[random() % std::size(tab_sizes)]);
  number(o, 'p', s.print_length, lengths[random() % std::size(lengths)]);
  number(o, 'm', s.tab_start, starts[random() % std::size(starts)]);
  number(o, 'b', s.paper_bin, static_cast<int16_t>(random() % 4));
  if (random() % 4 == 0) flag(o, 'x', s.no_stamp);
  if (random() % 4 == 0) flag(o, 'v', s.no_divider);
  if (random() % 8 == 0) flag(o, 'i', s.ibm_mode);
  if (random() % 6 == 0) flag(o, 's', s.screen_mode);
  if (random() % 4 == 0) flag(o, 'd', s.duplex);
  if (random() % 4 == 0) flag(o, 'c', s.combine);
  if (random() % 4 == 0) flag(o, 'a', s.a4_paper);
  if (random() % 6 == 0) flag(o, 'u', s.utf8);
  if (random() % 6 == 0) flag(o, 'l', s.line_numbers);
  if (random() % 6 == 0) highlight(o);
  if (random() % 4 == 0) {
    // A reference to the entry in tab_names, not a copy: the settings keep just a pointer to its
    // characters, which has to stay valid after o is returned.
    const std::string& name = tab_names[random() % std::size(tab_names)];
    o.words.push_back("-n" + name);
    s.tab_name = name.c_str();
  }
  return o;
}

// UTF-8 text of every kind: well-formed sequences of each length (Latin
// letters, Windows Latin 1's signs, box drawing, characters of neither
// set), sequences cut short, overlong forms, surrogates, stray bytes,
// control bytes and byte-order marks, between the bytes that need a
// decision and runs that fill a line.
std::string random_utf8_text(std::mt19937& random, std::size_t size) {
  static const std::string pieces[] = {
      "\033[1m", "\033[4;1m", "\033[0m", "\033[2K", "\033[1", "\033%-12345X", "B", "I",
      "\xC3\xA9", "\xC3\x9F", "\xC2\xB1", "\xE2\x80\x9C", "\xE2\x82\xAC", "\xE2\x94\x80", "\xE2\x95\x97",
      "\xE2\x96\x91", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xCE\xB2", "\xE2\x86\x91", "\xC3", "\xE2\x94",
      "\xF0\x9F\x98", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x81", "\x9D",
      "\xEF\xBB\xBF", "\x07", "\x1b", "\x7f", "\t", "\n", "\r\n", "\r", "\f", "\b", " ",
      // For the soft fonts: marks alone, after letters they compose with
      // and in the wrong order, zero-width characters, wide spaces and
      // letters, a letter the stand-in has no glyph for, U+FFFD, Hangul
      // jamo, Ctrl-Z within the text.
      "\xCC\x81", "\xCC\x83", "e\xCC\x81", "n\xCC\x81", "e\xCC\x82\xCC\xA3", "q\xCC\x83", "\xE2\x80\x8D",
      "\xEF\xB8\x8F", "\xE3\x80\x80", "\xE2\x80\x89", "\xE6\x97\xA5", "\xC5\x81", "\xC4\x84", "\xEF\xBF\xBD",
      "\xE1\x84\x80\xE1\x85\xA1", "\xD0\x96", "\x1a", "\x0e", "\x0f"};
  // One text in four starts with a byte-order mark, even when size is 0. The mark is also among
  // the pieces, so it turns up inside a text too.
  std::string text = random() % 4 == 0 ? "\xEF\xBB\xBF" : "";
  while (text.size() < size) {
    unsigned roll = random() % 100;
    if (roll < 35) {
      text += std::string(1 + random() % 12, static_cast<char>('a' + random() % 26));
    } else if (roll < 90) {
      unsigned piece = random() % std::size(pieces);
      if (pieces[piece] == "\f" && random() % 4 != 0) piece = 0;  // form feeds only now and then
      text += pieces[piece];
    } else if (roll < 96) {
      static const char* const runs[] = {"\xE2\x94\x80", "\xC3\xA9", "\xE6\x97\xA5", "\xC5\x81"};
      std::string run = runs[random() % std::size(runs)];
      // n counts characters, not bytes: 81 times the box-drawing line is 243 bytes. It is drawn
      // once, before the loop, so the length does not change while the run is built.
      for (unsigned i = 0, n = random() % 3 == 0 ? 81 : 60 + random() % 60; i < n; ++i) text += run;
    } else {
      text += static_cast<char>(random() % 256);
    }
  }
  return text;
}

// With -u, sometimes with names that are UTF-8 too, long ones among them,
// and sometimes with the first sequence across the 64 KiB read block.
TEST(Reference, RandomUtf8FilesUnderRandomOptionsGiveTheSameJob) {
  // The names cover characters of the resident sets and of soft fonts, accents as separate marks,
  // a sequence cut off at the end of the name, and long names: 30 pairs and ".txt" make 64
  // characters in 154 bytes.
  static const std::string names[] = {"f.txt", "Gr\xC3\xBC\xC3\x9F" "e.txt", "\xE2\x94\x80\xE2\x94\x80.txt", "\xC3\x81\xC3",
                                      repeat_text("\xC3\xA9\xE2\x95\x90", 30) + ".txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt",
                                      "e\xCC\x81" "t\xC3\xA9\xCC\x81\xE2\x80\x8D.txt", repeat_text("\xE6\x97\xA5" "a\xCC\x83", 30) + ".txt"};
  std::mt19937 random(20270101);
  for (int round = 0; round < 300; ++round) {
    Options o = random_options(random);
    // Every round here has -u. The check keeps the word from being given a second time when
    // random_options() has already drawn it.
    if (!o.settings.utf8) flag(o, 'u', o.settings.utf8);
    std::vector<ReferenceFile> files;
    for (unsigned i = 0, n = 1 + random() % 3; i < n; ++i) {
      std::size_t size = random() % 3000;
      std::string content;
      // Leaves 0 to 3 bytes of the 64 KiB block for the random text. With one byte left, a leading
      // byte-order mark is split after its EF; with three left, a four-byte sequence is split
      // before its last byte.
      if (random() % 8 == 0) content = std::string(65536 - random() % 4, 'p');
      content += random_utf8_text(random, size);
      // The number comes before the name, so files of one round that draw the same name still have
      // different paths and their own entries in the fake system.
      std::string path = "d\xC3\xAFr/" + std::to_string(i) + names[random() % std::size(names)];
      ReferenceFile f = text_file(content, path);
      // Anything from 0 to the full size: at 0 the first read already fails, which still counts as
      // a file that prints, and at the full size the error comes after the last byte.
      if (random() % 12 == 0) f.fails_after = random() % (f.content.size() + 1);
      files.push_back(std::move(f));
    }
    if (!same_job_in_round(round, o, files)) return;
  }
}

// -l over both kinds of text, the option mixes and files of many lines.
TEST(Reference, RandomNumberedFilesUnderRandomOptionsGiveTheSameJob) {
  std::mt19937 random(20270314);
  for (int round = 0; round < 300; ++round) {
    Options o = random_options(random);
    if (!o.settings.line_numbers) flag(o, 'l', o.settings.line_numbers);
    // Adds -u to a third of the rounds that lack it, so line numbers are tested well with both
    // kinds of text. utf8 is read after this, so the content always suits the final options.
    if (!o.settings.utf8 && random() % 3 == 0) flag(o, 'u', o.settings.utf8);
    bool utf8 = o.settings.utf8 != 0;
    std::vector<ReferenceFile> files;
    for (unsigned i = 0, n = 1 + random() % 3; i < n; ++i) {
      // One file in ten has 20,000 to 219,999 bytes, enough for many numbered lines and often for
      // more than one read block. The rest stay under 3,000 to keep 300 rounds quick.
      std::size_t size = random() % 10 == 0 ? 20000 + random() % 200000 : random() % 3000;
      std::string content = utf8 ? random_utf8_text(random, size) : random_text(random, size);
      // Files with even numbers end in ".c" and the others in ".txt", so with -e one job can hold
      // both styled and plain files.
      ReferenceFile f = text_file(content, "dir/f" + std::to_string(i) + (i % 2 == 0 ? ".c" : ".txt"));
      if (random() % 12 == 0) f.fails_after = random() % (f.content.size() + 1);
      files.push_back(std::move(f));
    }
    if (!same_job_in_round(round, o, files)) return;
  }
}

// The widest mix of files: besides read errors, some are empty and some cannot be opened. When
// that leaves no file to print, both() expects status 1 and no output at all.
TEST(Reference, RandomFilesUnderRandomOptionsGiveTheSameJob) {
  std::mt19937 random(20261223);
  for (int round = 0; round < 400; ++round) {
    Options o = random_options(random);
    std::vector<ReferenceFile> files;
    for (unsigned i = 0, n = 1 + random() % 3; i < n; ++i) {
      std::size_t size = random() % 10 == 0 ? 20000 + random() % 300000 : random() % 3000;
      if (random() % 12 == 0) size = 0;  // an empty file, which prints nothing
      ReferenceFile f = text_file(random_text(random, size), "dir/f" + std::to_string(i) + (i % 2 == 0 ? ".c" : ".txt"));
      // Independent of the size and of the read error below, so a file can be refused, empty and
      // failing at once; one that cannot be opened prints nothing whatever its content is.
      if (random() % 12 == 0) f.opens = false;
      if (random() % 12 == 0) f.fails_after = random() % (f.content.size() + 1);
      files.push_back(std::move(f));
    }
    if (!same_job_in_round(round, o, files)) return;
  }
}

}  // namespace
}  // namespace kesto::testing
