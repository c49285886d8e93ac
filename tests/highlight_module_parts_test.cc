// SPDX-License-Identifier: MIT
// The parts of the highlighting module that do without its library: bytes
// to UTF-16 and back, the library's stretches to kesto's changes, and the
// language word of a first line.
#include <gtest/gtest.h>

#include "first_line.h"
#include "line_text.h"
#include "style_changes.h"

namespace kesto::highlight {
namespace {

TEST(ModuleLineText, EveryUnitKnowsTheByteItsCharacterStartsAt) {
  struct Case {
    const char* what;
    std::string line;
    std::u16string units;
    std::vector<uint32_t> bytes;  // of each unit, then the end
  };
  const Case cases[] = {
      {"ASCII", "ab", u"ab", {0, 1, 2}},
      {"two-byte and three-byte characters", "\xC3\xA9-\xE2\x82\xAC", u"\u00E9-\u20AC", {0, 2, 3, 6}},
      {"a character past U+FFFF is two units at one byte", "\xF0\x9F\x98\x80x", u"\U0001F600x", {0, 0, 4, 5}},
      {"a byte of no UTF-8 is one character and shifts nothing", "a\xFF" "b", u"a\u00FFb", {0, 1, 2, 3}},
      {"an overlong form is its bytes, each one character", "\xC0\x80", u"\u00C0\u20AC", {0, 1, 2}},
      {"a sequence the line's end cuts is its bytes", "x\xE2\x82", u"x\u00E2\u201A", {0, 1, 2, 3}},
      {"NUL is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3), {0, 1, 2, 3}},
      {"an empty line", "", u"", {0}},
  };
  LineText text;
  for (const Case& c : cases) {
    read_line(c.line, text);
    EXPECT_EQ(text.units, c.units) << c.what;
    EXPECT_EQ(text.byte_of_unit, c.bytes) << c.what;
  }
}

TEST(ModuleLineText, TheCapNeverSplitsACharacter) {
  struct Case {
    const char* what;
    std::string line;
    std::size_t cap;
    std::size_t styled;
  };
  const Case cases[] = {
      {"a line within the cap is whole", "abc", 3, 3},
      {"ASCII is cut at the cap", "abcdef", 4, 4},
      {"a character the cap would split waits for the rest", "ab\xE2\x82\xAC", 4, 2},
      {"one that ends at the cap stays", "a\xE2\x82\xAC" "b", 4, 4},
      {"continuation bytes of no character are cut like any byte", "\x80\x80\x80\x80\x80\x80", 5, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(styled_part(c.line, c.cap).size(), c.styled) << c.what;
}

struct Stretch {
  uint32_t start, length, style;
};

TEST(ModuleStyleChanges, StretchesBecomeChangesAtBytes) {
  constexpr uint32_t r = kesto_style_regular, b = kesto_style_bold, i = kesto_style_italic;
  struct Case {
    const char* what;
    std::string line;
    std::vector<Stretch> stretches;
    uint32_t end;
    std::vector<std::pair<uint32_t, uint32_t>> changes;
  };
  const Case cases[] = {
      {"a stretch, and a gap back to regular", "if x", {{0, 2, b}}, 4, {{0, b}, {2, r}}},
      {"a gap between two stretches of one style", "if x then", {{0, 2, b}, {5, 4, b}}, 9, {{0, b}, {2, r}, {5, b}}},
      {"stretches of one style make one", "abcd", {{0, 1, b}, {1, 2, b}}, 4, {{0, b}, {3, r}}},
      {"regular stretches write nothing", "abcd", {{0, 2, r}, {2, 2, i}}, 4, {{2, i}}},
      {"units after a multi-byte character count its bytes", "\xC3\xA9 // c", {{2, 4, i}}, 7, {{3, i}}},
      {"the two units of one character start at one byte", "\xF0\x9F\x98\x80!", {{0, 1, b}, {1, 2, i}}, 5,
       {{0, i}}},
      {"a stretch that overlaps the one before keeps what is new", "abcd", {{0, 3, b}, {1, 3, i}}, 4,
       {{0, b}, {3, i}}},
      {"a stretch past the line is cut at its end", "ab", {{1, 9, b}}, 2, {{1, b}}},
      {"the rest of a longer line prints regular", "abc", {{0, 3, i}}, 10, {{0, i}, {3, r}}},
  };
  LineText text;
  StyleChanges changes;
  for (const Case& c : cases) {
    read_line(c.line, text);
    changes.start(text);
    for (const Stretch& s : c.stretches) changes.add(s.start, s.length, s.style);
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const kesto_style_change& change : changes.finish(c.end)) got.emplace_back(change.offset, change.style);
    EXPECT_EQ(got, c.changes) << c.what;
  }
}

TEST(ModuleFirstLine, NamesTheProgramOrTheMode) {
  struct Case {
    const char* line;
    const char* word;
  };
  const Case cases[] = {
      {"#!/usr/bin/python3", "python"},
      {"#!/usr/bin/python3.11 -u", "python"},
      {"#! /bin/sh", "sh"},
      {"\xEF\xBB\xBF#!/bin/bash", "bash"},
      {"#!/usr/bin/env bash", "bash"},
      {"#!/usr/bin/env -S LANG=C perl -w", "perl"},
      {"#!/usr/bin/env", ""},
      {"# -*- mode: python; coding: utf-8 -*-", "python"},
      {"/* -*- C++ -*- */", "c++"},
      {"# -*- coding: utf-8 -*-", ""},
      {"# vim: set ft=sh:", "sh"},
      {"// vi: filetype=cpp", "cpp"},
      {"# vim: syntax=make ts=8", "make"},
      {"# vim:ft=yaml", "yaml"},
      {"the word vim: ft=nothing inside prose still counts", "nothing"},
      {"evim: ft=sh", ""},
      {"int main(void)", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(language_word(c.line), c.word) << c.line;
}

}  // namespace
}  // namespace kesto::highlight
