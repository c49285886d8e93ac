// SPDX-License-Identifier: MIT
// Reading kesto-preview's command line; see arguments.h. Options and
// operands may come in any order; "--" ends the options.
#include "preview/arguments.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace kesto::preview {

const char* const usage =
    "usage: kesto-preview [--a4] [--svg | --png] [--dpi N] [--max-pictures N] JOB [DIRECTORY]\n"
    "       kesto-preview [--a4] [--pdf | --png | --svg | --html] [--dpi N] [--max-pictures N] JOB -o OUTPUT\n"
    "       kesto-preview --help | --version\n";

const char* const help =
    "\n"
    "Draws the sheets of the PCL job JOB (- for standard input) as the printer\n"
    "would print them.\n"
    "\n"
    "Without -o, writes one picture per sheet into DIRECTORY (default: the\n"
    "current directory; made if missing), named after the job: JOB-001.svg,\n"
    "JOB-002.svg, ... (.png with --png), and removes that job's pictures of\n"
    "sheets it no longer has.\n"
    "With -o, writes OUTPUT in the format its name ends in:\n"
    "  NAME.pdf    one page per sheet, to print; blank pages keep a duplex job's leaves\n"
    "  NAME.html   one page that shows every sheet\n"
    "  NAME.png    a picture of the job's one sheet, or NAME-001.png, ... of several\n"
    "  NAME.svg    the same in SVG\n"
    "-o - writes to standard output.\n"
    "\n"
    "  --pdf, --png, --svg, --html   the format, where OUTPUT's name does not say it\n"
    "  --dpi N   pixels per inch of PNG pictures (default 150, from 10 to 600)\n"
    "  --max-pictures N   the most sheets drawn as pictures of their own (default 100,\n"
    "            up to 999999); a job with more draws the first N and ends with status 1\n"
    "  --a4      A4 paper unless the job selects its own (default: letter)\n"
    "  --version   the version, the same as kesto's\n";

namespace {

struct FormatName {
  std::string_view option;
  std::string_view extension;
  Format format;
};
constexpr FormatName format_names[] = {
    {"--svg", ".svg", Format::svg},    {"--png", ".png", Format::png},   {"--pdf", ".pdf", Format::pdf},
    {"--html", ".html", Format::html}, {"--html", ".htm", Format::html},
};

std::string_view option_of(Format format) {
  for (const FormatName& name : format_names) {
    if (name.format == format) return name.option;
  }
  return "";
}

std::optional<Format> format_of_option(std::string_view word) {
  for (const FormatName& name : format_names) {
    if (name.option == word) return name.format;
  }
  return std::nullopt;
}

// The entry for the file name's extension, or nullptr.
const FormatName* format_of_name(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return nullptr;
  std::string extension(path.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const FormatName& name : format_names) {
    if (name.extension == extension) return &name;
  }
  return nullptr;
}

std::optional<int> number_in(std::string_view text, int lowest, int highest) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// "--name N" or "--name=N" at argv[i], its value between lowest and
// highest; a mistake, or "".
std::string number_option(std::string_view name, int lowest, int highest, int argc, const char* const* argv, int& i,
                          std::optional<int>& number) {
  std::string_view word = argv[i];
  if (word == name && i + 1 == argc) return std::string(name) + " needs a number";
  std::string_view value = word == name ? std::string_view(argv[++i]) : word.substr(name.size() + 1);
  number = number_in(value, lowest, highest);
  if (number) return "";
  return std::string(name) + " takes a whole number from " + std::to_string(lowest) + " to " +
         std::to_string(highest) + ", not '" + std::string(value) + "'";
}

bool names_option(std::string_view word, std::string_view name) {
  return word == name || (word.size() > name.size() && word.substr(0, name.size()) == name && word[name.size()] == '=');
}

// The words as they come, before the choices are checked against each other.
struct Words {
  std::optional<Format> format_option;
  std::optional<std::string> output;
  std::optional<int> dpi;
  std::optional<int> max_pictures;
  std::vector<std::string> operands;
};

std::string read_words(int argc, const char* const* argv, Request& request, Words& words) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    bool is_option = !options_ended && word.size() > 1 && word[0] == '-';
    if (!is_option) {
      words.operands.emplace_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else if (word == "--help" || word == "-h") {
      request.help = true;
    } else if (word == "--version") {
      request.version = true;
    } else if (word == "--a4") {
      request.paper = pcl::Paper::a4;
    } else if (auto format = format_of_option(word)) {
      if (words.format_option && *words.format_option != *format) {
        return std::string(option_of(*words.format_option)) + " and " + std::string(word) + " ask for two formats";
      }
      words.format_option = format;
    } else if (names_option(word, "--dpi")) {
      std::string mistake = number_option("--dpi", lowest_dpi, highest_dpi, argc, argv, i, words.dpi);
      if (!mistake.empty()) return mistake;
    } else if (names_option(word, "--max-pictures")) {
      std::string mistake = number_option("--max-pictures", 1, highest_max_pictures, argc, argv, i, words.max_pictures);
      if (!mistake.empty()) return mistake;
    } else if (word.substr(0, 2) == "-o") {
      if (words.output) return "-o is given twice";
      if (word == "-o" && i + 1 == argc) return "-o needs a file name";
      words.output = word == "-o" ? std::string(argv[++i]) : std::string(word.substr(2));
      if (words.output->empty()) return "-o needs a file name";
    } else {
      return "unknown option " + std::string(word);
    }
  }
  return "";
}

std::string check_output(Request& request, const Words& words) {
  const std::string& output = *words.output;
  if (words.operands.size() > 1) return "a DIRECTORY and -o do not go together";
  const FormatName* named = output == "-" ? nullptr : format_of_name(output);
  if (output == "-" && !words.format_option) return "-o - needs --pdf, --png, --svg or --html to say the format";
  if (named == nullptr && !words.format_option) {
    return "cannot tell the format of " + output + ": name it .pdf, .png, .svg or .html, or give the format";
  }
  if (named != nullptr && words.format_option && named->format != *words.format_option) {
    return output + " is not named for " + std::string(option_of(*words.format_option));
  }
  request.format = named != nullptr ? named->format : *words.format_option;
  request.output = output;
  return "";
}

std::string check_words(Request& request, const Words& words) {
  if (words.operands.empty()) return "no JOB given";
  request.job_path = words.operands[0];
  if (words.operands.size() > 2) return "too many arguments";
  if (words.output) {
    if (std::string mistake = check_output(request, words); !mistake.empty()) return mistake;
  } else {
    request.format = words.format_option.value_or(Format::svg);
    if (request.format == Format::pdf || request.format == Format::html) {
      return std::string(option_of(request.format)) + " writes one file: name it with -o";
    }
    if (words.operands.size() == 2) request.directory = words.operands[1];
  }
  if (words.dpi && request.format != Format::png) return "--dpi is for PNG pictures";
  if (words.dpi) request.dpi = *words.dpi;
  if (words.max_pictures) request.max_pictures = *words.max_pictures;
  return "";
}

}  // namespace

ParsedArguments parse_arguments(int argc, const char* const* argv) {
  ParsedArguments parsed;
  Words words;
  parsed.mistake = read_words(argc, argv, parsed.request, words);
  bool only_tells = parsed.request.help || parsed.request.version;
  if (parsed.mistake.empty() && !only_tells) parsed.mistake = check_words(parsed.request, words);
  return parsed;
}

}  // namespace kesto::preview
