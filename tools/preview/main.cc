// kesto-preview: draws the sheets of a PCL job as the printer would print
// them, so a listing can be looked at before paper is spent on it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "pcl/page_model.h"
#include "preview/preview_files.h"

namespace {

using namespace kesto;

const char* const usage =
    "usage: kesto-preview [--a4] JOB.pcl [DIRECTORY]\n"
    "       kesto-preview [--a4] JOB.pcl -o PAGE.html\n"
    "\n"
    "Writes one SVG picture per sheet of the job into DIRECTORY (default: the\n"
    "current directory; made if missing), named after the job: JOB-001.svg,\n"
    "JOB-002.svg, ...\n"
    "With -o, writes one HTML page that shows all sheets instead.\n"
    "Sheets are letter size unless --a4 is given.\n";

struct Request {
  std::string job_path;
  std::string directory = ".";
  std::optional<std::string> html_path;
  pcl::Paper paper = pcl::Paper::letter;
};

std::optional<Request> parse_arguments(int argc, char** argv) {
  Request request;
  bool have_job = false, have_directory = false;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--a4") {
      request.paper = pcl::Paper::a4;
    } else if (word == "-o" && i + 1 < argc && !request.html_path) {
      request.html_path = argv[++i];
    } else if (!word.empty() && word[0] == '-' && word != "-") {
      return std::nullopt;
    } else if (!have_job) {
      request.job_path = word;
      have_job = true;
    } else if (!have_directory) {
      request.directory = word;
      have_directory = true;
    } else {
      return std::nullopt;
    }
  }
  if (!have_job || (have_directory && request.html_path)) return std::nullopt;
  return request;
}

// The whole job, or the reason it cannot be read.
std::optional<std::string> read_job(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
  bool failed = std::ferror(file) != 0;
  if (failed) error = std::strerror(errno);
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

// Lost characters do not stop the preview, but they are worth a word.
void report_lost(const pcl::PageModel& model) {
  for (const pcl::Sheet& sheet : model.sheets) {
    for (const pcl::LostGlyph& lost : sheet.lost) {
      std::fprintf(stderr, "kesto-preview: sheet %d: '%c' lost at the %s (row %g, column %g)\n", sheet.number,
                   lost.glyph.byte < 128 ? lost.glyph.byte : '?', lost.at_page_edge ? "page edge" : "right margin",
                   lost.glyph.row, lost.glyph.column);
    }
  }
}

int write_pictures(const Request& request, const pcl::PageModel& model) {
  if (request.html_path) {
    std::string title = std::filesystem::path(request.job_path).filename().string() + " \xe2\x80\x94 kesto preview";
    if (auto failure = preview::write_file(*request.html_path, preview::html_page(model, title))) {
      std::fprintf(stderr, "kesto-preview: %s\n", failure->c_str());
      return 1;
    }
    std::printf("%s\n", request.html_path->c_str());
    return 0;
  }
  std::error_code made;
  std::filesystem::create_directories(request.directory, made);
  if (made) {
    std::fprintf(stderr, "kesto-preview: cannot create directory %s: %s\n", request.directory.c_str(),
                 made.message().c_str());
    return 1;
  }
  std::string error;
  std::string stem = std::filesystem::path(request.job_path).stem().string();
  for (const std::string& path : preview::write_svg_files(model, request.directory, stem, error)) {
    std::printf("%s\n", path.c_str());
  }
  if (!error.empty()) {
    std::fprintf(stderr, "kesto-preview: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Request> request = parse_arguments(argc, argv);
  if (!request) {
    std::fputs(usage, stderr);
    return 2;
  }
  std::string error;
  std::optional<std::string> job = read_job(request->job_path, error);
  if (!job) {
    std::fprintf(stderr, "kesto-preview: cannot read %s: %s\n", request->job_path.c_str(), error.c_str());
    return 1;
  }
  pcl::Interpretation result = pcl::interpret_pcl(*job, request->paper);
  if (result.error) {
    std::fprintf(stderr, "kesto-preview: %s: %s\n", request->job_path.c_str(), result.error->describe().c_str());
    return 1;
  }
  if (result.model.sheets.empty()) {
    std::fprintf(stderr, "kesto-preview: %s: the job prints no sheet\n", request->job_path.c_str());
    return 1;
  }
  report_lost(result.model);
  int status = write_pictures(*request, result.model);
  if (std::fflush(stdout) != 0) status = 1;
  return status;
}
