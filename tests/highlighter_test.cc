// SPDX-License-Identifier: MIT
// The highlighter over a fake module: how it is loaded or refused, which
// language each file gets, the changes of each line as the printers get
// them, and what is written for them.
#include "printers/highlighter.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/output_stream.h"
#include "fake_highlight_module.h"
#include "printers/style_cursor.h"
#include "printers/styled_lines.h"

namespace kesto::testing {
namespace {

using Why = HighlighterError::Why;
constexpr TextStyle regular = TextStyle::regular, bold = TextStyle::bold, italic = TextStyle::italic;

struct Loading {
  FakeSystem system;
  FakeHighlightModule module;
  Loading() { module.install(system); }
  Highlighter::Loaded load(std::string_view language = "") { return Highlighter::load(system, language); }
};

TEST(Highlighter, IsLoadedOrSaysWhyNot) {
  struct Case {
    const char* what;
    std::function<void(Loading&)> arrange;
    const char* language;
    std::optional<Why> why;
  };
  const Case cases[] = {
      {"installed: each file's language is its own", [](Loading&) {}, "", std::nullopt},
      {"a language named in any case", [](Loading&) {}, "pYtHoN", std::nullopt},
      {"a language the module knows by another word", [](Loading&) {}, "forth", std::nullopt},
      {"no module", [](Loading& l) { l.system.modules.clear(); }, "", Why::not_installed},
      {"a module without the table", [](Loading& l) { l.system.modules["highlight"].clear(); }, "", Why::wrong_version},
      {"a table of another version", [](Loading& l) { l.module.table.version = 2; }, "", Why::wrong_version},
      {"a library that cannot start", [](Loading& l) { l.module.startup_failure = "no definitions"; }, "",
       Why::library_failed},
      {"a language the module does not know", [](Loading&) {}, "cobol", Why::unknown_language},
  };
  for (const Case& c : cases) {
    Loading loading;
    c.arrange(loading);
    Highlighter::Loaded loaded = loading.load(c.language);
    EXPECT_EQ(loaded.highlighter == nullptr, c.why.has_value()) << c.what;
    if (c.why) {
      ASSERT_TRUE(loaded.error) << c.what;
      EXPECT_EQ(loaded.error->why, *c.why) << c.what;
    }
  }
}

TEST(Highlighter, EachFileGetsItsLanguage) {
  struct Case {
    const char* what;
    const char* job_language;
    const char* file_name;
    bool screen_file;
    const char* first_line;
    const char* language;  // "" for none
    FileHighlight how;
  };
  const Case cases[] = {
      {"by its name", "", "a.c", false, "x", "C", FileHighlight::styled},
      {"by its first line when the name says nothing", "", "tool", false, "#!/usr/bin/python3", "Python",
       FileHighlight::styled},
      {"the name comes before the first line", "", "a.c", false, "#!/usr/bin/python3", "C", FileHighlight::styled},
      {"neither: plain", "", "notes.txt", false, "just text", "", FileHighlight::plain},
      {"a screen file is Forth whatever its name", "", "a.c", true, "x", "ANS-Forth94", FileHighlight::styled},
      {"-eLANG names every file's language", "python", "a.c", true, "x", "Python", FileHighlight::styled},
  };
  for (const Case& c : cases) {
    Loading loading;
    Highlighter::Loaded loaded = loading.load(c.job_language);
    ASSERT_TRUE(loaded.highlighter) << c.what;
    Highlighter& h = *loaded.highlighter;
    h.start_file(c.file_name, c.screen_file);
    h.styles_of_line(c.first_line);
    EXPECT_EQ(h.language_name(), c.language) << c.what;
    EXPECT_EQ(h.end_file(), c.how) << c.what;
    EXPECT_EQ(loading.module.files_open, 0) << c.what;
  }
}

TEST(Highlighter, GivesEachLineItsChanges) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<StyleChange> changes;
    std::string module_saw;
  };
  const Case cases[] = {
      {"a bold stretch and back", "aBBa", {{1, bold}, {3, regular}}, "aBBa"},
      {"from bold straight to italic, to the line's end", "xBII", {{1, bold}, {2, italic}}, "xBII"},
      {"a CR before the line end is not the library's", "BB\r", {{0, bold}}, "BB"},
      {"an empty line", "", {}, ""},
      {"NUL and bytes of no encoding are bytes like others", std::string("\0B\xff", 3), {{1, bold}, {2, regular}},
       std::string("\0B\xff", 3)},
  };
  for (const Case& c : cases) {
    Loading loading;
    Highlighter::Loaded loaded = loading.load();
    loaded.highlighter->start_file("a.c", false);
    std::span<const StyleChange> changes = loaded.highlighter->styles_of_line(c.line);
    EXPECT_EQ(std::vector<StyleChange>(changes.begin(), changes.end()), c.changes) << c.what;
    ASSERT_EQ(loading.module.lines.size(), 1u) << c.what;
    EXPECT_EQ(loading.module.lines[0], c.module_saw) << c.what;
  }
}

TEST(Highlighter, LeavesOutChangesThatDoNotFitTheLine) {
  struct Case {
    const char* what;
    std::vector<kesto_style_change> given;
    std::vector<StyleChange> kept;
  };
  const Case cases[] = {
      {"past the line's end", {{1, 1}, {6, 2}}, {{1, bold}}},
      {"not after the one before", {{2, 1}, {2, 2}, {1, 2}}, {{2, bold}}},
      {"to the style the line is in already", {{0, 0}, {1, 1}, {2, 1}}, {{1, bold}}},
      {"a style kesto has not", {{0, 7}, {3, 2}}, {{3, italic}}},
  };
  for (const Case& c : cases) {
    Loading loading;
    loading.module.given_changes = c.given;
    Highlighter::Loaded loaded = loading.load();
    loaded.highlighter->start_file("a.c", false);
    std::span<const StyleChange> changes = loaded.highlighter->styles_of_line("abcdef");
    EXPECT_EQ(std::vector<StyleChange>(changes.begin(), changes.end()), c.kept) << c.what;
  }
}

TEST(Highlighter, AFailingModuleLeavesTheRestOfTheFilePlain) {
  Loading loading;
  loading.module.fail_from_line = 1;
  Highlighter::Loaded loaded = loading.load();
  Highlighter& h = *loaded.highlighter;
  h.start_file("a.c", false);
  EXPECT_EQ(h.styles_of_line("B").size(), 1u);
  EXPECT_TRUE(h.styles_of_line("B").empty());
  EXPECT_TRUE(h.styles_of_line("B").empty());
  EXPECT_EQ(loading.module.lines.size(), 2u) << "nothing is asked of the module after it failed";
  EXPECT_EQ(loading.module.files_open, 0);
  EXPECT_EQ(h.end_file(), FileHighlight::failed);
  // The next file starts afresh.
  h.start_file("b.c", false);
  EXPECT_EQ(h.end_file(), FileHighlight::no_lines);
}

std::string written(const std::function<void(OutputStream&)>& write) {
  OutputStream out;
  open_collecting(out);
  write(out);
  return std::string(out.buffer.data(), out.used);
}

TEST(TextStyles, EachChangeWritesOnlyWhatDiffers) {
  struct Case {
    TextStyle from, to;
    std::string bytes;
  };
  const Case cases[] = {
      {regular, regular, ""},
      {regular, bold, "\033(s3B"},
      {regular, italic, "\033(s1S"},
      {bold, regular, "\033(s0B"},
      {italic, regular, "\033(s0S"},
      {bold, italic, "\033(s0B\033(s1S"},
      {italic, bold, "\033(s0S\033(s3B"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written([&](OutputStream& out) { put_text_style(out, c.from, c.to); }), c.bytes)
        << static_cast<int>(c.from) << " to " << static_cast<int>(c.to);
}

// A line written as a printer step writes it: runs up to each change,
// the layout's calls in between regular.
TEST(StyleCursor, FollowsTheChangesAndPausesForTheLayout) {
  const std::vector<StyleChange> changes = {{2, bold}, {4, regular}, {6, italic}};
  std::string bytes = written([&](OutputStream& out) {
    StyleCursor cursor;
    cursor.start_line(changes);
    const std::string line = "a bcd efgh";
    for (uint32_t at = 0; at < line.size();) {
      cursor.reach(out, at);
      uint32_t end = std::min<uint32_t>(cursor.next_change(), static_cast<uint32_t>(line.size()));
      if (at < 7 && end > 7) end = 7;  // a wrap after 7 columns
      put(out, line.substr(at, end - at));
      if (end == 7) {
        cursor.pause(out);
        put(out, "|");  // what the layout writes
      }
      at = end;
    }
    cursor.pause(out);
  });
  EXPECT_EQ(bytes, "a \033(s3Bbc\033(s0Bd \033(s1Se\033(s0S|\033(s1Sfgh\033(s0S");
}

struct Lines {
  FakeSystem system;
  FakeHighlightModule module;  // its line cap is 16 bytes
  std::unique_ptr<Highlighter> highlighter;
  std::unique_ptr<TextInput> input;
  explicit Lines(const std::string& content) {
    module.install(system);
    system.add_file("a.c", content);
    highlighter = Highlighter::load(system, "").highlighter;
    highlighter->start_file("a.c", false);
    input = std::make_unique<TextInput>(std::move(system.open_input("a.c").file));
  }
};

TEST(StyledLines, CutsTheFileIntoLinesAndLongLinesIntoPieces) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> pieces;  // "|" ends a piece that does not end its line
    std::vector<std::string> styled;  // what the module was given
  };
  const std::string long_line = std::string(16, 'B') + std::string(30, 'x');
  const Case cases[] = {
      {"whole lines with their LF; the last one without", "aB\n\nI", {"aB\n", "\n", "I"}, {"aB", "", "I"}},
      {"CR LF arrives as LF", "aB\r\nb\r\n", {"aB\n", "b\n"}, {"aB", "b"}},
      {"an empty file", "", {}, {}},
      {"a line past the cap: only its first piece is styled",
       long_line + "\nB\n",
       {long_line.substr(0, 32) + "|", long_line.substr(32) + "\n", "B\n"},
       {long_line.substr(0, 32), "B"}},
  };
  for (const Case& c : cases) {
    Lines lines(c.content);
    StyledLines reader(*lines.input, *lines.highlighter);
    std::vector<std::string> pieces;
    for (StyledLines::Piece piece = reader.next(); !piece.bytes.empty(); piece = reader.next())
      pieces.push_back(std::string(piece.bytes) + (piece.ends_line ? "" : "|"));
    EXPECT_EQ(pieces, c.pieces) << c.what;
    EXPECT_EQ(lines.module.lines, c.styled) << c.what;
  }
}

TEST(StyledLines, OffsetsCountFromThePiece) {
  Lines lines("ab\nxxBx\n");
  StyledLines reader(*lines.input, *lines.highlighter);
  reader.next();
  StyledLines::Piece second = reader.next();
  std::vector<StyleChange> changes(second.styles.begin(), second.styles.end());
  EXPECT_EQ(changes, (std::vector<StyleChange>{{2, bold}, {3, regular}}));
}

// A printer that leaves a whole piece (a segment of marks that may go on)
// gets it again with more bytes, each piece's first byte with the file's
// byte before it.
TEST(StyledLines, APieceLeftWholeComesAgainWithMore) {
  std::string marks;
  for (int i = 0; i < 20; ++i) marks += "\xE2\x83\x90";  // U+20D0, a combining mark
  Lines lines("n" + marks + "\n");
  StyledLines reader(*lines.input, *lines.highlighter);
  StyledLines::Piece first = reader.next();
  ASSERT_FALSE(first.ends_line);
  EXPECT_EQ(first.bytes.data()[-1], '\0');
  const std::size_t size = first.bytes.size();
  reader.keep(size - 1);  // the n printed, the marks left
  StyledLines::Piece second = reader.next();
  EXPECT_EQ(second.bytes.data()[-1], 'n');
  EXPECT_GT(second.bytes.size(), size - 1);
  reader.keep(second.bytes.size());
  StyledLines::Piece third = reader.next();
  EXPECT_EQ(std::string(third.bytes), marks + "\n");
  EXPECT_EQ(third.bytes.data()[-1], 'n');
}

}  // namespace
}  // namespace kesto::testing
