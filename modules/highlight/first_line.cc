// SPDX-License-Identifier: MIT
// See first_line.h.
#include "first_line.h"

#include <cctype>
#include <vector>

namespace kesto::highlight {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string lower(std::string_view text) {
  std::string word(text);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) found.push_back(text.substr(start, i - start));
  }
  return found;
}

// "python3.11" is python, "perl5" perl.
std::string_view without_version(std::string_view program) {
  std::size_t end = program.size();
  while (end > 0 && (std::isdigit(static_cast<unsigned char>(program[end - 1])) || program[end - 1] == '.')) --end;
  return end == 0 ? program : program.substr(0, end);
}

std::string interpreter(std::string_view line) {
  std::vector<std::string_view> parts = words(line.substr(2));
  std::size_t i = 0;
  auto base_name = [&](std::size_t k) {
    std::string_view path = parts[k];
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
  };
  if (i < parts.size() && base_name(i) == "env") {
    // env's own options and NAME=VALUE settings come before the program.
    for (++i; i < parts.size() && (parts[i][0] == '-' || parts[i].find('=') != std::string_view::npos);) ++i;
  }
  return i < parts.size() ? lower(without_version(base_name(i))) : std::string();
}

// "-*- python -*-" or "-*- mode: python; coding: utf-8 -*-".
std::string emacs_mode(std::string_view line) {
  std::size_t open = line.find("-*-");
  if (open == std::string_view::npos) return {};
  std::size_t close = line.find("-*-", open + 3);
  if (close == std::string_view::npos) return {};
  std::string body = lower(line.substr(open + 3, close - open - 3));
  std::size_t mode = body.find("mode:");
  if (mode == std::string::npos) {
    if (body.find(':') != std::string::npos) return {};
    std::vector<std::string_view> parts = words(body);
    return parts.size() == 1 ? std::string(parts[0]) : std::string();
  }
  std::size_t start = body.find_first_not_of(" \t", mode + 5);
  if (start == std::string::npos) return {};
  std::size_t end = body.find_first_of(" \t;", start);
  return body.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "vim: set ft=sh:", "vi: filetype=python", "ex: syntax=make".
std::string vim_mode(std::string_view line) {
  std::string text = lower(line);
  for (std::string_view marker : {"vim:", "vi:", "ex:"}) {
    std::size_t at = text.find(marker);
    if (at == std::string::npos || (at > 0 && !is_blank(text[at - 1]))) continue;
    for (std::string_view key : {"filetype=", "ft=", "syntax=", "syn="}) {
      std::size_t k = text.find(key, at);
      if (k == std::string::npos || !(is_blank(text[k - 1]) || text[k - 1] == ':')) continue;
      std::size_t start = k + key.size();
      std::size_t end = text.find_first_of(" \t:", start);
      return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
  }
  return {};
}

}  // namespace

std::string language_word(std::string_view first_line) {
  if (first_line.starts_with("\xEF\xBB\xBF")) first_line.remove_prefix(3);  // a byte-order mark
  if (first_line.substr(0, 2) == "#!") return interpreter(first_line);
  std::string mode = emacs_mode(first_line);
  return mode.empty() ? vim_mode(first_line) : mode;
}

}  // namespace kesto::highlight
