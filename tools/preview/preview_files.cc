// SPDX-License-Identifier: MIT
// Writing the preview; see preview_files.h.
#include "preview/preview_files.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace kesto::preview {
namespace {

std::string numbered(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return digits;
}

// The sheet number in a name "stem-NNN.svg" or "stem-NNN.png" as
// numbered_names writes it, or 0.
int picture_number(std::string_view name, std::string_view stem) {
  if (name.size() < stem.size() + 8 || name.substr(0, stem.size()) != stem || name[stem.size()] != '-') return 0;
  std::string_view extension = name.substr(name.size() - 4);
  if (extension != ".svg" && extension != ".png") return 0;
  std::string_view digits = name.substr(stem.size() + 1, name.size() - stem.size() - 5);
  if (digits.size() > 9) return 0;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return numbered(number) == digits ? number : 0;
}

std::string escaped(const std::string& text) {
  std::string markup;
  for (char c : text) {
    switch (c) {
      case '&': markup += "&amp;"; break;
      case '<': markup += "&lt;"; break;
      case '>': markup += "&gt;"; break;
      default: markup += c;
    }
  }
  return markup;
}

}  // namespace

std::string numbered_name(const std::string& prefix, int number, const std::string& extension) {
  return prefix + "-" + numbered(number) + extension;
}

std::optional<std::string> remove_stale_pictures(int last, const std::string& directory, const std::string& stem) {
  // The names are gathered first: a directory changed while it is read
  // may show an entry twice or not at all.
  std::vector<std::filesystem::path> stale;
  std::error_code error;
  std::filesystem::directory_iterator entry(directory, error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code not_a_file;
    if (picture_number(entry->path().filename().string(), stem) > last && entry->is_regular_file(not_a_file)) {
      stale.push_back(entry->path());
    }
  }
  if (error) return "cannot read directory " + directory + ": " + error.message();
  for (const std::filesystem::path& path : stale) {
    if (!std::filesystem::remove(path, error) && error) {
      return "cannot remove " + directory + "/" + path.filename().string() + ": " + error.message();
    }
  }
  return std::nullopt;
}

std::string html_start(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escaped(title) +
         "</title>\n<style>body{background:#d8d8d8;margin:0;padding:1em}"
         "svg{display:block;margin:0 auto 2em auto;box-shadow:0 2px 8px #888}</style>\n</head>\n<body>\n";
}

std::string html_end() { return "</body>\n</html>\n"; }

}  // namespace kesto::preview
