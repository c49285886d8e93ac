// SPDX-License-Identifier: MIT
// kesto-preview: draws the sheets of a PCL job as the printer would print
// them, so a listing can be looked at before paper is spent on it, or
// printed as a PDF where no PCL printer is at hand.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pcl/page_model.h"
#include "preview/arguments.h"
#include "preview/cairo_files.h"
#include "preview/preview_files.h"
#include "preview/sheet_look.h"
#include "preview/svg_sheet.h"

namespace {

using namespace kesto;
using preview::Format;
using preview::Request;

int failed(const std::string& message) {
  std::fprintf(stderr, "kesto-preview: %s\n", message.c_str());
  return 1;
}

// The whole job, from the file or from standard input, or why it cannot be read.
std::optional<std::string> read_job(const std::string& path, std::string& error) {
  bool from_input = path == "-";
  std::FILE* file = from_input ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
  bool read_failed = std::ferror(file) != 0;
  if (read_failed) error = std::strerror(errno);
  if (!from_input) std::fclose(file);
  if (read_failed) return std::nullopt;
  return bytes;
}

std::string job_title(const Request& request) {
  if (request.job_path == "-") return "standard input";
  return std::filesystem::path(request.job_path).filename().string();
}

std::string job_stem(const Request& request) {
  if (request.job_path == "-") return "stdin";
  return std::filesystem::path(request.job_path).stem().string();
}

// SOURCE_DATE_EPOCH, a whole number of seconds, fixes the PDF's date as
// it fixes kesto's stamps; anything else is ignored.
std::time_t creation_time() {
  const char* value = std::getenv("SOURCE_DATE_EPOCH");
  if (value == nullptr || *value == '\0') return std::time(nullptr);
  int64_t seconds = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || seconds > (INT64_MAX - 9) / 10) return std::time(nullptr);
    seconds = seconds * 10 + (*p - '0');
  }
  return static_cast<std::time_t>(seconds);
}

// Lost characters do not stop the preview, but they are worth a word.
void report_lost(const pcl::PageModel& model) {
  for (const pcl::Sheet& sheet : model.sheets) {
    for (const pcl::LostGlyph& lost : sheet.lost) {
      std::string character;
      preview::append_utf8(character, preview::shown_character(lost.glyph));
      std::fprintf(stderr, "kesto-preview: sheet %d: '%s' lost at the %s (row %g, column %g)\n", sheet.number,
                   character.c_str(), lost.at_page_edge ? "page edge" : "right margin", lost.glyph.row,
                   lost.glyph.column);
    }
  }
}

preview::Drawn picture(const pcl::Sheet& sheet, const Request& request) {
  if (request.format == Format::png) return preview::png_picture(sheet, request.dpi);
  return {preview::svg_sheet(sheet), ""};
}

const char* extension(Format format) { return format == Format::png ? ".png" : ".svg"; }

int write_named(const std::string& path, const preview::Drawn& drawn) {
  if (!drawn.error.empty()) return failed(drawn.error);
  if (auto failure = preview::write_output(path, drawn.bytes)) return failed(*failure);
  if (path != "-") std::printf("%s\n", path.c_str());
  return 0;
}

// One picture per sheet, under the names in the order of the sheets.
int write_pictures(const Request& request, const pcl::PageModel& model, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (int status = write_named(names[i], picture(model.sheets[i], request)); status != 0) return status;
  }
  return 0;
}

// A PDF or HTML document of all the sheets.
int write_document(const Request& request, const pcl::PageModel& model) {
  std::string title = job_title(request);
  if (request.format == Format::pdf) {
    return write_named(*request.output, preview::pdf_document(model, {title, creation_time()}));
  }
  return write_named(*request.output, {preview::html_page(model, title + " \u2014 kesto preview"), ""});
}

// -o with SVG or PNG: the one picture under its name, or several numbered.
int write_output_pictures(const Request& request, const pcl::PageModel& model) {
  const std::string& output = *request.output;
  if (model.sheets.size() == 1) return write_named(output, picture(model.sheets.front(), request));
  if (output == "-") {
    return failed("standard output takes one picture, and the job has " + std::to_string(model.sheets.size()) +
                  " sheets: write them into a directory, or as one PDF or HTML page");
  }
  std::string prefix = output.substr(0, output.size() - std::filesystem::path(output).extension().string().size());
  return write_pictures(request, model, preview::numbered_names(model, prefix, extension(request.format)));
}

int write_picture_directory(const Request& request, const pcl::PageModel& model) {
  std::error_code made;
  std::filesystem::create_directories(request.directory, made);
  if (made) return failed("cannot create directory " + request.directory + ": " + made.message());
  std::string stem = job_stem(request);
  std::vector<std::string> names =
      preview::numbered_names(model, request.directory + "/" + stem, extension(request.format));
  if (int status = write_pictures(request, model, names); status != 0) return status;
  if (auto failure = preview::remove_stale_pictures(model, request.directory, stem)) return failed(*failure);
  return 0;
}

int write_preview(const Request& request, const pcl::PageModel& model) {
  if (!request.output) return write_picture_directory(request, model);
  if (request.format == Format::pdf || request.format == Format::html) return write_document(request, model);
  return write_output_pictures(request, model);
}

int draw_job(const Request& request) {
  const std::string& job_path = request.job_path;
  std::string shown_path = job_path == "-" ? "standard input" : job_path;
  std::string error;
  std::optional<std::string> job = read_job(job_path, error);
  if (!job) return failed("cannot read " + shown_path + ": " + error);
  pcl::Interpretation result = pcl::interpret_pcl(*job, request.paper);
  if (result.error) return failed(shown_path + ": " + result.error->describe());
  if (result.model.sheets.empty()) return failed(shown_path + ": the job prints no sheet");
  report_lost(result.model);
  return write_preview(request, result.model);
}

// What went to standard output must have got there; a failure already
// reported is not reported twice.
int finish_standard_output(int status) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  if (status == 0) failed(std::string("cannot write standard output: ") + std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  preview::ParsedArguments parsed = preview::parse_arguments(argc, argv);
  const Request& request = parsed.request;
  if (!parsed.mistake.empty()) {
    std::fprintf(stderr, "kesto-preview: %s\n", parsed.mistake.c_str());
    std::fputs(preview::usage, stderr);
    return 2;
  }
  if (request.help) {
    std::fputs(preview::usage, stdout);
    std::fputs(preview::help, stdout);
    return finish_standard_output(0);
  }
  bool needs_cairo = request.format == Format::pdf || request.format == Format::png;
  if (needs_cairo && !preview::cairo_formats_available()) {
    return failed("this kesto-preview was built without cairo: PDF and PNG output are off");
  }
  int status = draw_job(request);
  preview::release_drawing_caches();
  return finish_standard_output(status);
}
