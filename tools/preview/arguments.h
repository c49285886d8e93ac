// SPDX-License-Identifier: MIT
// kesto-preview's command line: what to draw, in which format, and where.
#pragma once

#include <optional>
#include <string>

#include "pcl/page_model.h"

namespace kesto::preview {

enum class Format { svg, png, pdf, html };

inline constexpr int default_max_pictures = 100;
inline constexpr int highest_max_pictures = 999999;

struct Request {
  bool help = false;
  bool version = false;
  std::string job_path;  ///< "-" for standard input
  pcl::Paper paper = pcl::Paper::letter;
  Format format = Format::svg;
  /// -o's file, "-" for standard output; without it, pictures go into directory.
  std::optional<std::string> output;
  std::string directory = ".";
  int dpi = 150;
  /// Sheets drawn as pictures of their own, at most; a PDF or HTML page has no limit.
  int max_pictures = default_max_pictures;
};

inline constexpr int lowest_dpi = 10;
inline constexpr int highest_dpi = 600;

/// The request, or what is wrong with the command line.
struct ParsedArguments {
  Request request;
  std::string mistake;  ///< empty when the command line is good
};
ParsedArguments parse_arguments(int argc, const char* const* argv);

/// The synopsis, for a mistake; help follows it for --help.
extern const char* const usage;
extern const char* const help;

}  // namespace kesto::preview
