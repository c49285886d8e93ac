// Writing the pictures; see preview_files.h.
#include "preview/preview_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "preview/svg_sheet.h"

namespace kesto::preview {

std::optional<std::string> write_file(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot create " + path + ": " + std::strerror(errno);
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int saved_errno = errno;
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) return "cannot write " + path + ": " + std::strerror(written ? errno : saved_errno);
  return std::nullopt;
}

std::vector<std::string> write_svg_files(const pcl::PageModel& model, const std::string& directory,
                                         const std::string& stem, std::string& error) {
  std::vector<std::string> paths;
  for (const pcl::Sheet& sheet : model.sheets) {
    char number[16];
    std::snprintf(number, sizeof number, "-%03d.svg", sheet.number);
    std::string path = directory + "/" + stem + number;
    if (auto failure = write_file(path, svg_sheet(sheet))) {
      error = *failure;
      return paths;
    }
    paths.push_back(path);
  }
  return paths;
}

namespace {

std::string escaped(const std::string& text) {
  std::string markup;
  for (char c : text) {
    if (c == '&') markup += "&amp;";
    else if (c == '<') markup += "&lt;";
    else if (c == '>') markup += "&gt;";
    else markup += c;
  }
  return markup;
}

}  // namespace

std::string html_page(const pcl::PageModel& model, const std::string& title) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escaped(title) +
      "</title>\n<style>body{background:#d8d8d8;margin:0;padding:1em}"
      "svg{display:block;margin:0 auto 2em auto;box-shadow:0 2px 8px #888}</style>\n</head>\n<body>\n";
  for (const pcl::Sheet& sheet : model.sheets) page += svg_sheet(sheet);
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace kesto::preview
