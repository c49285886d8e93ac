// SPDX-License-Identifier: MIT
// The highlighting module itself (kesto-highlight.so, with its library),
// loaded as kesto loads it: the known styles of the fixtures, how languages
// are found, and offsets that fit kesto's reading of any bytes. Skips where
// the build has no module.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "base/utf8.h"
#include "platform/system.h"
#include "printers/highlighter.h"

namespace kesto::testing {
namespace {

std::unique_ptr<Highlighter> load(std::string_view language = "") {
  Highlighter::Loaded loaded = Highlighter::load(platform::real_system(), language);
  if (loaded.highlighter) return std::move(loaded.highlighter);
  EXPECT_FALSE(KESTO_HIGHLIGHT_MODULE_BUILT) << "the module was built, but: " << loaded.error->detail;
  return nullptr;
}

#define LOAD_OR_SKIP(name, ...)               \
  std::unique_ptr<Highlighter> name = load(__VA_ARGS__); \
  if (!name) GTEST_SKIP() << "no kesto-highlight.so in this build"

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The style of every byte of a line, from its changes.
std::vector<TextStyle> byte_styles(std::span<const StyleChange> changes, std::size_t length) {
  std::vector<TextStyle> styles(length, TextStyle::regular);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    std::size_t end = i + 1 < changes.size() ? changes[i + 1].offset : length;
    for (std::size_t at = changes[i].offset; at < end; ++at) styles[at] = changes[i].style;
  }
  return styles;
}

const char* style_word(TextStyle style) {
  return style == TextStyle::bold ? "bold" : style == TextStyle::italic ? "italic" : "regular";
}

struct KnownStyle {
  int line;
  std::string text;
  std::string style;
};

// tests/highlight/styles.txt: FILE, LINE, TEXT, STYLE, tab-separated.
std::map<std::string, std::vector<KnownStyle>> known_styles() {
  std::map<std::string, std::vector<KnownStyle>> by_file;
  for (const std::string& row : lines_of(read_file(KESTO_FIXTURES "/styles.txt"))) {
    if (row.empty() || row[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    EXPECT_EQ(fields.size(), 4u) << row;
    if (fields.size() == 4) by_file[fields[0]].push_back({std::stoi(fields[1]), fields[2], fields[3]});
  }
  return by_file;
}

TEST(HighlightModule, FixturesPrintTheirKnownStyles) {
  LOAD_OR_SKIP(highlighter);
  const auto by_file = known_styles();
  ASSERT_GE(by_file.size(), 8u);
  for (const auto& [file, rows] : by_file) {
    std::vector<std::string> lines = lines_of(read_file(KESTO_FIXTURES "/" + file));
    highlighter->start_file(file.substr(file.rfind('/') + 1), false);
    std::vector<std::vector<TextStyle>> styles;
    for (const std::string& line : lines) styles.push_back(byte_styles(highlighter->styles_of_line(line), line.size()));
    EXPECT_EQ(highlighter->end_file(), FileHighlight::styled) << file;
    for (const KnownStyle& row : rows) {
      ASSERT_LE(row.line, static_cast<int>(lines.size())) << file;
      const std::string& line = lines[row.line - 1];
      std::size_t at = line.find(row.text);
      ASSERT_NE(at, std::string::npos) << file << ":" << row.line << ": no \"" << row.text << "\"";
      for (std::size_t i = at; i < at + row.text.size(); ++i)
        EXPECT_EQ(style_word(styles[row.line - 1][i]), row.style)
            << file << ":" << row.line << ": \"" << row.text << "\" at byte " << i - at;
    }
  }
}

TEST(HighlightModule, FindsLanguagesByNameFileNameAndFirstLine) {
  struct Case {
    const char* job_language;
    const char* file_name;
    const char* first_line;
    const char* language;  // "" for none
  };
  const Case cases[] = {
      {"c", "x", "", "C"},
      {"PYTHON", "x", "", "Python"},
      {"py", "x", "", "Python"},
      {"sh", "x", "", "Bash"},
      {"forth", "x", "", "ANS-Forth94"},
      {"make", "x", "", "Makefile"},
      {"cpp", "x", "", "C++"},
      {"", "Makefile", "", "Makefile"},
      {"", "CMakeLists.txt", "", "CMake"},
      {"", "ci.yml", "", "YAML"},
      {"", "README.md", "", "Markdown"},
      {"", "wordfreq.c", "", "C"},
      {"", "blocks.4th", "", "ANS-Forth94"},
      {"", "tool", "#!/usr/bin/env python3", "Python"},
      {"", "tool", "#!/bin/sh -e", "Bash"},
      {"", "rules", "# -*- mode: makefile -*-", "Makefile"},
      {"", "script", "# vim: set ft=sh:", "Bash"},
      {"", "notes", "just words", ""},
  };
  for (const Case& c : cases) {
    LOAD_OR_SKIP(highlighter, c.job_language);
    highlighter->start_file(c.file_name, false);
    highlighter->styles_of_line(c.first_line);
    EXPECT_EQ(highlighter->language_name(), c.language) << c.job_language << " " << c.file_name << " " << c.first_line;
  }
  Highlighter::Loaded unknown = Highlighter::load(platform::real_system(), "nosuchlanguage");
  ASSERT_TRUE(unknown.error);
  EXPECT_EQ(unknown.error->why, HighlighterError::unknown_language);
}

// Where kesto's own reading of the line starts a character.
std::vector<bool> character_starts(const std::string& line) {
  std::vector<bool> starts(line.size() + 1, false);
  const auto* begin = reinterpret_cast<const unsigned char*>(line.data());
  const auto* end = begin + line.size();
  for (const auto* p = begin; p < end;) {
    starts[static_cast<std::size_t>(p - begin)] = true;
    p += *p < 0x80 ? 1 : decode_utf8(p, end, false).length;
  }
  return starts;
}

TEST(HighlightModule, OffsetsFallOnKestosCharactersWhateverTheBytes) {
  std::mt19937 random(2024);
  const std::string pieces[] = {"int ", "/* ", "*/", "// ", "\"", "# ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                "\xFF", "\x80", "\xE2\x82", std::string(1, '\0'), "\t", "if ", "\r", "x"};
  for (const char* language : {"c", "python", "sh", "markdown"}) {
    LOAD_OR_SKIP(highlighter, language);
    highlighter->start_file("random", false);
    for (int n = 0; n < 2000; ++n) {
      std::string line;
      for (int k = static_cast<int>(random() % 12); k > 0; --k) line += pieces[random() % std::size(pieces)];
      std::vector<bool> starts = character_starts(line);
      uint32_t after = 0;
      for (const StyleChange& change : highlighter->styles_of_line(line)) {
        ASSERT_LT(change.offset, line.size()) << language;
        ASSERT_GE(change.offset, after) << language;
        ASSERT_TRUE(starts[change.offset]) << language << ": a change inside a character at " << change.offset;
        after = change.offset + 1;
      }
    }
    EXPECT_EQ(highlighter->end_file(), FileHighlight::styled) << language;
  }
}

TEST(HighlightModule, ACommentStartsAtItsOwnByteAfterAnyBytes) {
  LOAD_OR_SKIP(highlighter, "python");
  highlighter->start_file("x", false);
  for (const std::string& before : {std::string("x = 1  "), std::string("s = '\xFF\xFE\xE2\x82'  "),
                                    std::string("t = '\xF0\x9F\x98\x80\xC3\xA9'  ")}) {
    std::string line = before + "# note";
    std::span<const StyleChange> changes = highlighter->styles_of_line(line);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), (StyleChange{static_cast<uint32_t>(before.size()), TextStyle::italic}));
  }
}

TEST(HighlightModule, ALongLineIsStyledUpToTheCapAndRegularAfter) {
  LOAD_OR_SKIP(highlighter, "c");
  highlighter->start_file("x", false);
  std::string line = "// " + std::string(highlighter->line_cap() * 3, 'x');
  std::span<const StyleChange> changes = highlighter->styles_of_line(line);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0], (StyleChange{0, TextStyle::italic}));
  EXPECT_EQ(changes[1], (StyleChange{static_cast<uint32_t>(highlighter->line_cap()), TextStyle::regular}));
  // The next line is read from the state of the part that was styled.
  std::span<const StyleChange> next = highlighter->styles_of_line("int x;");
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(next[0], (StyleChange{0, TextStyle::bold}));
}

TEST(HighlightModule, ACarriageReturnChangesNothing) {
  LOAD_OR_SKIP(highlighter, "c");
  highlighter->start_file("x", false);
  std::span<const StyleChange> plain = highlighter->styles_of_line("int x; /* y */");
  std::vector<StyleChange> without(plain.begin(), plain.end());
  std::span<const StyleChange> with = highlighter->styles_of_line("int x; /* y */\r");
  EXPECT_EQ(std::vector<StyleChange>(with.begin(), with.end()), without);
}

}  // namespace
}  // namespace kesto::testing
