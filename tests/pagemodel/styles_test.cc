// SPDX-License-Identifier: MIT
// Bold, italic and underline on paper: a text file's own terminal
// sequences, the styles of -e (the real module over the fixtures, where the
// build has it; the fake one for the mixes), and the universal exit printed
// as text. Every character stands where it stands without them, the
// layout's own text (stamps, the divider, fields, tabs) stays regular, and
// each sheet of a range is that sheet of the whole job, styles and all.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fake_highlight_module.h"
#include "pagemodel/kesto_sheet.h"
#include "pagemodel/on_paper.h"

namespace kesto::pcl {
namespace {

// A glyph's look as a digit: 1 bold, 2 italic, 4 underlined, added up.
char look(const Glyph& glyph) {
  // The three weights are separate bits, so the sum stays between 0 and 7 and fits one digit: bold
  // and underlined is 1 + 4 = '5', all three are '7'. Any underline style other than none counts
  // the same.
  return static_cast<char>('0' + (glyph.bold() ? 1 : 0) + (glyph.italic() ? 2 : 0) +
                           (glyph.underline != Underline::none ? 4 : 0));
}

// The stamp's row at the default print length; -x gives it to the text.
int stamp_row_of(const std::vector<std::string>& words) {
  // With "-x" the limit lies far below the text, so only the divider still counts as layout. The
  // word must stand alone in the list to be seen.
  return std::find(words.begin(), words.end(), "-x") == words.end() ? 62 : 1000;
}

// A field of -l passes for text here, since it stands neither in the divider's column nor at the
// stamp's row; that is why the expected looks have digits for it.
bool of_the_layout(const Glyph& glyph, int stamp_row) {
  return glyph.column == divider_column || glyph.row >= stamp_row;
}

// The looks of the text's glyphs (a field's among them), sheet by sheet,
// half by half, row by row.
std::string text_looks(const PageModel& model, int stamp_row = 62) {
  // The key puts the glyphs in reading order, whatever order the job printed them in. Two glyphs
  // on one spot leave one digit, that of the later one. Blanks leave none: "a bold c" gives six
  // digits.
  std::map<std::tuple<int, int, double, double>, char> ordered;
  for (const Sheet& sheet : model.sheets)
    for (const Glyph& glyph : sheet.glyphs)
      if (!of_the_layout(glyph, stamp_row))
        ordered[{sheet.number, glyph.column < divider_column ? 0 : 1, glyph.row, glyph.column}] = look(glyph);
  std::string looks;
  for (const auto& [place, glyph_look] : ordered) looks += glyph_look;
  return looks;
}

// What stands where, whatever its look.
using Mark = std::tuple<int, unsigned char, char32_t, double, double, int>;
// Kept in printing order and with the layout's glyphs included, so two equal lists mean that the
// styles moved, added, dropped or reordered nothing. The soft font is part of a mark: a style may
// not swap it.
std::vector<Mark> marks(const PageModel& model) {
  std::vector<Mark> all;
  for (const Sheet& sheet : model.sheets)
    for (const Glyph& glyph : sheet.glyphs)
      all.emplace_back(sheet.number, glyph.byte, glyph.character, glyph.x_dots, glyph.y_dots, glyph.soft_font);
  return all;
}

// The layout's text is regular: the stamps and the divider.
void expect_layout_regular(const PageModel& model, int stamp_row = 62) {
  for (const Sheet& sheet : model.sheets)
    for (const Glyph& glyph : sheet.glyphs)
      if (of_the_layout(glyph, stamp_row)) {
        // A failed ASSERT leaves only this helper, so a call reports its first styled layout glyph
        // and the calling test goes on.
        ASSERT_EQ(look(glyph), '0') << "sheet " << sheet.number << ", row " << glyph.row;
      }
}

// The tabs' labels, in their own font.
using Label = std::tuple<std::string, int, int, int, Underline>;
// Labels are text runs, held apart from the glyphs, so marks() and text_looks() don't see them.
// Weight, style, typeface and underline are taken along to show a text style that leaks into a
// tab.
std::vector<Label> labels(const PageModel& model) {
  std::vector<Label> all;
  for (const Sheet& sheet : model.sheets)
    for (const TextRun& run : sheet.runs)
      all.emplace_back(run.text, run.font.weight, run.font.style, run.font.typeface, run.underline);
  return all;
}

// The last line ends in a newline too, so pieces can be joined without merging two lines.
std::string lines_of(int n, const std::string& text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text + "\n";
  return s;
}

TEST(TerminalSequences, BecomeBoldAndUnderlineAndTakeNoColumn) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string content;
    std::string plain;  // the same text without its sequences
    std::string looks;  // of its glyphs, in order
  };
  // 65534 letters and the newline make 65535 bytes, so the ESC that follows is byte 65536, the
  // last of a 64 KiB block, and "[1m" opens the next. The case with 65532 letters puts ESC, "["
  // and "1" at the block's end and ";4m" after it.
  const std::string cut_at_block_end = std::string(65534, 'a') + "\n";
  // The looks follow the state left by each sequence. In "1;4", "22", "0" the letters go 5, 4, 0:
  // 22 takes away the bold and leaves the underline. In the colour case the 1 after "38;5" and the
  // 1, 4, 1 after "48;2" are colour values, so x and y stay '0'; the leading 1 of "1;31" is a real
  // bold, so z is '1'.
  const Case cases[] = {
      {"bold, then its reset", {}, "a \033[1mbold\033[0m c", "a bold c", "011110"},
      {"underline, then its reset", {}, "\033[4mun\033[24mx", "unx", "440"},
      {"both at once; an empty one resets both", {}, "\033[1;4mab\033[my", "aby", "550"},
      {"22 ends bold alone", {}, "\033[1;4ma\033[22mb\033[0mc", "abc", "540"},
      {"colours and their numbers set nothing", {}, "\033[38;5;1mx\033[48;2;1;4;1my\033[1;31mz", "xyz", "001"},
      {"underline styles in sub-parameters; 4:0 is none", {}, "\033[4:3ma\033[4:0mb", "ab", "40"},
      {"other functions and private markers set nothing", {}, "\033[2K\033[>4;2mx\033[?25hy", "xy", "00"},
      {"bold outlives a line end", {}, "\033[1ma\nb\033[0m\nc", "a\nb\nc", "110"},
      {"a byte that cannot be in one ends it unread, and prints", {}, "\033[1\tz", "\tz", "0"},
      {"-u: characters of both sets", {"-u"}, "\033[1m\xC3\xA9\xE2\x94\x80\033[0mx", "\xC3\xA9\xE2\x94\x80x", "110"},
      {"-l: the fields stay regular", {"-l"}, "\033[1mone\ntwo", "one\ntwo", "01110111"},
      {"a wrap within a bold stretch", {}, "\033[1m" + std::string(85, 'w'), std::string(85, 'w'),
       std::string(85, '1')},
      {"a sequence that the end of a read block cuts after its ESC", {}, cut_at_block_end + "\033[1mb",
       cut_at_block_end + "b", std::string(65534, '0') + "1"},
      {"... and within its parameters", {}, std::string(65532, 'a') + "\n\033[1;4mb",
       std::string(65532, 'a') + "\nb", std::string(65532, '0') + "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both jobs get the same options and file name, because marks() compares the stamps as well;
    // the sequences are then the one difference between them.
    PageModel styled = on_paper(c.options, {{"f.txt", c.content}});
    PageModel plain = on_paper(c.options, {{"f.txt", c.plain}});
    EXPECT_EQ(marks(styled), marks(plain));
    EXPECT_EQ(text_looks(styled), c.looks);
    expect_layout_regular(styled);
  }
}

TEST(UniversalExit, PrintsAsTextWithTheEscapeShown) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string content;
    std::u32string row;  // the first row, as the printer draws it
  };
  // In the last case 65531 newlines come first, so the ESC is byte 65532 and a 64 KiB block ends
  // after "%-12", with "345X" in the next one. Its text lies far beyond the first row, hence the
  // empty row.
  const Case cases[] = {
      {"its ESC as PC-8's picture of it, the rest as text", {}, "x\033%-12345X@PJL INFO\n", U"x←%-12345X@PJL INFO"},
      {"-u: as '?'", {"-u"}, "x\033%-12345X@PJL\n", U"x?%-12345X@PJL"},
      {"-l: after the field", {"-l"}, "\033%-12345X\n", U"    1 ←%-12345X"},
      {"cut by the end of a read block", {}, std::string(65531, '\n') + "\033%-12345X", U""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageModel model = on_paper(c.options, {{"f.txt", c.content}});
    // The first sheet is indexed below, so a job without sheets must stop here.
    ASSERT_FALSE(model.sheets.empty());
    // An empty expected row means that the first row isn't checked, not that it must be blank.
    if (!c.row.empty()) {
      EXPECT_TRUE(row_characters(model.sheets[0], 0, half_columns[0]) == c.row);
    }
    // Exactly one: a swallowed sequence would give none, a block's end handled twice might give
    // two. The ESC is left out of the search because its picture depends on the options.
    EXPECT_EQ(find_all(model, "%-12345X").size(), 1u);
  }
}

// The fake module installed: 'B' bold, 'I' italic, over a line's first 16
// bytes, its cap, as the real module styles a line over its cap.
std::function<void(testing::FakeSystem&)> with_fake_module(testing::FakeHighlightModule& module) {
  module.styled_bytes = module.table.line_cap;
  // The module is captured by reference, so it must outlive the job that calls this function.
  return [&module](testing::FakeSystem& system) { module.install(system); };
}

TEST(HighlightedText, ItsStylesAndTheTerminalsTogether) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string content;
    std::string plain;
    std::string looks;
  };
  const Case cases[] = {
      {"a highlighted bold, a terminal bold, and italic under both", {},
       "aB\033[1mc\033[4mI\033[mB", "aBcIB", "01171"},
      {"-l: the field regular before a bold line", {"-l"}, "BB\nxI\n", "BB\nxI\n", "011002"},
      {"past the module's cap of 16 bytes a line is regular", {}, std::string(20, 'B'), std::string(20, 'B'),
       std::string(16, '1') + "0000"},
      {"a wrap in a bold stretch; the next line starts regular", {}, "I" + std::string(81, 'B') + "\nB",
       "I" + std::string(81, 'B') + "\nB", "2" + std::string(15, '1') + std::string(66, '0') + "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeHighlightModule module;
    // A copy, because the plain job below needs the options without -e.
    std::vector<std::string> words = c.options;
    words.push_back("-e");
    PageModel styled = print_job(words, {{"f.c", c.content}}, with_fake_module(module)).model;
    PageModel plain = on_paper(c.options, {{"f.c", c.plain}});
    EXPECT_EQ(marks(styled), marks(plain));
    EXPECT_EQ(text_looks(styled), c.looks);
    expect_layout_regular(styled);
  }
}

// A range's sheets start and end in the job's state: each prints as it
// does in the whole job, its styles restored after the eject before it.
TEST(StylesInRanges, EachSheetOfARangeIsThatSheetOfTheWholeJob) {
  std::string bold_across_sheets = "\033[1;4m" + lines_of(130, "bold Bx") + "\033[0m" + lines_of(200, "plain BI");
  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"simplex", {}},
      {"-e", {"-e"}},
      {"-e -l -m1", {"-e", "-l", "-m1"}},
      {"duplex, whole leaves", {"-d", "-e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeHighlightModule module;
    PageModel whole = print_job(c.options, {{"f.c", bold_across_sheets}}, with_fake_module(module)).model;
    ASSERT_GE(whole.sheets.size(), 3u);

    // Sheet 1 is left out, as it starts from the job's initial state with nothing to restore.
    for (std::size_t k = 2; k <= whole.sheets.size(); ++k) {
      SCOPED_TRACE("sheet " + std::to_string(k));
      std::vector<std::string> words = c.options;
      words.push_back("-r" + std::to_string(k));
      // In duplex -r3 gives sheets 3 and 4 and index (3 - 1) % 2 = 0 picks the front; -r2 gives 1
      // and 2 and index 1 picks the back. A range of one sheet has only index 0.
      PageModel range = print_job(words, {{"f.c", bold_across_sheets}}, with_fake_module(module)).model;
      // In duplex a range takes its leaf's other side along.
      const Sheet& alone = range.sheets[range.sheets.size() == 1 ? 0 : (k - 1) % 2];
      const Sheet& in_job = whole.sheets[k - 1];
      // Equal sizes are required first, as the loop pairs the glyphs by index.
      ASSERT_EQ(alone.glyphs.size(), in_job.glyphs.size());
      for (std::size_t i = 0; i < alone.glyphs.size(); ++i) {
        ASSERT_EQ(alone.glyphs[i].byte, in_job.glyphs[i].byte) << i;
        ASSERT_EQ(look(alone.glyphs[i]), look(in_job.glyphs[i])) << i;
      }
      // Underlines are also held apart from the glyphs, so a stretch opened or closed differently
      // at the sheet's edge can show in their number.
      EXPECT_EQ(alone.underlines.size(), in_job.underlines.size());
    }
  }
}

#ifdef KESTO_HIGHLIGHT_MODULE_FILE
// Binary mode keeps CR LF and NUL bytes as they are. A file that can't be opened gives an empty
// string and no error, so callers must notice that themselves.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The module the build made, its table handed to the fake system as if it
// had loaded it.
std::function<void(testing::FakeSystem&)> with_built_module() {
  // Static, so the module is loaded once and never closed, and the entry stays valid for every
  // later test. RTLD_NOW makes an unresolved function fail here rather than in the middle of a
  // job. On failure the entry is null and the fake system gets no module.
  static void* handle = dlopen(KESTO_HIGHLIGHT_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
  static const void* entry = handle != nullptr ? dlsym(handle, KESTO_HIGHLIGHT_ENTRY) : nullptr;
  return [](testing::FakeSystem& system) {
    if (entry != nullptr) system.modules["highlight"][KESTO_HIGHLIGHT_ENTRY] = entry;
  };
}

// The line counts from 1, like the fields of -l it is looked up by, and the look is a digit as
// look() gives it.
struct KnownStyle {
  std::string file;
  int line;
  std::string text;
  char look;
};

// tests/highlight/styles.txt: FILE, LINE, TEXT, STYLE, tab-separated.
std::vector<KnownStyle> known_styles() {
  std::vector<KnownStyle> rows;
  std::istringstream table(read_file(KESTO_HIGHLIGHT_FIXTURES "/styles.txt"));
  for (std::string row; std::getline(table, row);) {
    if (row.empty() || row[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    // A row without exactly four fields is passed over silently; the count of files in the test
    // below guards against a table that yields too little.
    if (fields.size() != 4) continue;
    // Any word other than "bold" or "italic" expects regular text, so the table can also name text
    // that must not be styled.
    char style_look = fields[3] == "bold" ? '1' : fields[3] == "italic" ? '2' : '0';
    rows.push_back({fields[0], std::stoi(fields[1]), fields[2], style_look});
  }
  return rows;
}

// With -l: where each line of the file starts on paper, by its field.
struct LineStart {
  // Points into the model, which must outlive the map of starts.
  const Sheet* sheet;
  int half;
  int row;
};
std::map<int, LineStart> line_starts(const PageModel& model) {
  std::map<int, LineStart> starts;
  for (const Sheet& sheet : model.sheets)
    for (int half = 0; half < 2; ++half) {
      std::vector<std::string> rows = half_text(sheet, half);
      for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const std::string field = rows[row].substr(0, 6);
        const std::size_t digits = field.find_first_not_of(' ');
        // A field is a number set right in five columns, then a blank. In "   12 " the digits
        // start at 3 and the first character after them is at 5, so it counts; a blank field has
        // no digit and fails. The size is tested first because short rows give short fields.
        // emplace keeps the first row found for a number.
        if (field.size() == 6 && field[5] == ' ' && digits < 5 && field.find_first_not_of("0123456789", digits) == 5)
          starts.emplace(std::stoi(field), LineStart{&sheet, half, row});
      }
    }
  return starts;
}

// The column counts across the whole sheet, not within a half. A blank has no glyph, so the result
// there is null.
const Glyph* glyph_at(const Sheet& sheet, int row, int column) {
  for (const Glyph& glyph : sheet.glyphs)
    if (glyph.row == row && glyph.column == column) return &glyph;
  return nullptr;
}

TEST(HighlightedFixtures, KnownKeywordsBoldCommentsItalicAndTheSameTextAsWithout) {
  auto arrange = with_built_module();
  testing::FakeSystem probe;
  arrange(probe);
  // The probe is a throwaway system: its modules stay empty only when the built module or its
  // entry couldn't be loaded.
  if (probe.modules.empty()) GTEST_SKIP() << "cannot load " << KESTO_HIGHLIGHT_MODULE_FILE;
  std::map<std::string, std::vector<KnownStyle>> by_file;
  for (const KnownStyle& known : known_styles()) by_file[known.file].push_back(known);
  // Without this an unreadable or misformed table would leave the loop below nothing to do, and
  // the test would pass.
  ASSERT_GE(by_file.size(), 8u);
  const std::vector<std::vector<std::string>> mixes = {
      {"-l"}, {"-l", "-u", "-t4"}, {"-l", "-m1", "-p20"}, {"-v", "-x"}, {"-u", "-m3", "-d"}};
  for (const auto& [path, rows] : by_file) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string content = read_file(KESTO_HIGHLIGHT_FIXTURES "/" + path);
    for (const std::vector<std::string>& mix : mixes) {
      SCOPED_TRACE(name + " with " + mix[0] + " " + (mix.size() > 1 ? mix[1] : ""));
      std::vector<std::string> words = mix;
      words.push_back("-e");
      PrintedJob styled = print_job(words, {{name, content}}, arrange);
      EXPECT_EQ(styled.run.err, "");
      // The module is offered to the plain job too, so -e is the only difference.
      PageModel plain = print_job(mix, {{name, content}}, arrange).model;
      EXPECT_EQ(marks(styled.model), marks(plain));
      expect_layout_regular(styled.model, stamp_row_of(mix));
      EXPECT_EQ(labels(styled.model), labels(plain));
      // The known styles are checked once for each file, under -l alone: the lookup needs the
      // fields to find its lines. The other mixes end with the comparisons above.
      if (mix[0] != "-l" || mix.size() > 1) continue;
      std::map<int, LineStart> starts = line_starts(styled.model);
      for (const KnownStyle& known : rows) {
        SCOPED_TRACE("line " + std::to_string(known.line) + ": " + known.text);
        ASSERT_TRUE(starts.count(known.line));
        const LineStart& at = starts[known.line];
        // The search starts at 6 to skip the field and takes the first match in the line's first
        // row, so a known text must not first occur earlier in its line or lie past a wrap.
        std::size_t column = row_text(*at.sheet, at.row, at.half).find(known.text, 6);
        ASSERT_NE(column, std::string::npos);
        for (std::size_t i = 0; i < known.text.size(); ++i) {
          if (known.text[i] == ' ') continue;
          // The column found counts within the half, so the half's first column is added to get
          // the sheet's.
          const Glyph* glyph =
              glyph_at(*at.sheet, at.row, half_columns[at.half].first + static_cast<int>(column + i));
          ASSERT_NE(glyph, nullptr);
          EXPECT_EQ(look(*glyph), known.look) << "at " << i;
        }
      }
    }
  }
}
// The job less the styles that -e writes.
std::string without_styles(std::string job) {
  // The search starts over after each erasure, so a sequence formed by the bytes that close up is
  // erased as well.
  for (const char* style : {"\033(s3T", "\033(s3B", "\033(s0B", "\033(s1S", "\033(s0S"})
    for (std::size_t at; (at = job.find(style)) != std::string::npos;) job.erase(at, std::strlen(style));
  return job;
}

TEST(HighlightedFixtures, OddFilesPrintEveryByteTheyPrintWithout) {
  auto arrange = with_built_module();
  testing::FakeSystem probe;
  arrange(probe);
  if (probe.modules.empty()) GTEST_SKIP() << "cannot load " << KESTO_HIGHLIGHT_MODULE_FILE;
  std::string every_byte;
  // 7 has no factor in common with 256, so each run of 256 bytes holds every value once, in a
  // scattered order: 0, 7, 14, up to 252, then 3. Forty runs make 10240 bytes.
  for (int i = 0; i < 40 * 256; ++i) every_byte += static_cast<char>(i * 7 % 256);
  const std::string c_line = "int x = 1; /* a comment */ if (x) return \"s\"; ";
  std::string long_line;
  while (long_line.size() < 300000) long_line += c_line;
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<File> files;
  };
  // The NUL case needs its explicit length, since a string made from the bare literal would end
  // after "int". The 30 are the 29 bytes written and the literal's own closing NUL.
  const Case cases[] = {
      {"a binary file", {}, {{"a.out.c", every_byte}}},
      {"a binary file with -u -l", {"-u", "-l"}, {{"a.out.c", every_byte}}},
      {"an empty file among others", {}, {{"empty.c", ""}, {"b.c", c_line + "\n"}}},
      {"CR LF line ends", {"-l"}, {{"dos.c", "/* one */\r\nint x;\r\n\r\n\tif (x)\r\n"}}},
      {"NUL bytes", {}, {{"nul.c", std::string("int\0x; /* a\0b */\n\0\0return 0;\n", 30)}}},
      {"a line of 300 KB, past the module's cap", {"-v", "-x"}, {{"long.c", long_line + "\nint y;\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = [&](bool highlight) {
      // A new system for each run, so neither job can see the other's files or output.
      testing::FakeSystem system;
      arrange(system);
      std::vector<std::string> words = c.options;
      if (highlight) words.push_back("-e");
      words.push_back("-ojob.pcl");
      for (const File& f : c.files) {
        system.add_file(f.name, f.content);
        words.push_back(f.name);
      }
      return testing::run_kesto(system, words);
    };
    testing::RunResult plain = run(false), styled = run(true);
    EXPECT_EQ(styled.status, plain.status);
    // Equal statuses alone would also accept two jobs that fail alike.
    EXPECT_EQ(styled.status, 0);
    // Only the styled job is stripped. What remains must match byte for byte, so cursor moves and
    // font changes count here as well as the text.
    EXPECT_TRUE(testing::same_bytes(plain.pcl, without_styles(styled.pcl)));
  }
}
#endif

}  // namespace
}  // namespace kesto::pcl
