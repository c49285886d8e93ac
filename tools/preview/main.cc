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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pcl/page_model.h"
#include "preview/arguments.h"
#include "preview/cairo_files.h"
#include "preview/sheet_look.h"
#include "preview/sheet_outputs.h"
#include "preview/warnings.h"
#include "version.h"

namespace {

using namespace kesto;
using preview::Format;
using preview::Request;

int failed(const std::string& message) {
  std::fprintf(stderr, "kesto-preview: %s\n", message.c_str());
  return 1;
}

constexpr std::size_t piece_size = 65536;

// Feeds the job to the printer piece by piece, until the end or until
// keep_reading says no more is needed; why it could not be read, if not.
std::optional<std::string> read_job(const std::string& path, pcl::ModelPrinter& printer,
                                    const std::function<bool()>& keep_reading) {
  bool from_input = path == "-";
  std::FILE* file = from_input ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::string(std::strerror(errno));
  std::vector<char> piece(piece_size);
  std::size_t count;
  while (keep_reading() && (count = std::fread(piece.data(), 1, piece.size(), file)) > 0) {
    printer.feed(std::string_view(piece.data(), count));
  }
  std::optional<std::string> error;
  if (std::ferror(file) != 0) error = std::strerror(errno);
  if (!from_input) std::fclose(file);
  return error;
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

std::string shown_glyph(const pcl::Glyph& glyph) {
  std::string character;
  preview::append_utf8(character, preview::shown_character(glyph));
  return character;
}

// Lost characters and a full page memory do not stop the preview, but they
// are worth a word.
void warn_about(const pcl::Sheet& sheet, preview::Warnings& warnings) {
  std::string on_sheet = "sheet " + std::to_string(sheet.number) + ": ";
  for (const pcl::LostGlyph& lost : sheet.lost) {
    char place[96];
    std::snprintf(place, sizeof place, " (row %g, column %g)", lost.glyph.row, lost.glyph.column);
    warnings.add(on_sheet + "'" + shown_glyph(lost.glyph) + "' lost at the " +
                 (lost.at_page_edge ? "page edge" : "right margin") + place);
  }
  warnings.add_unworded(sheet.lost_unlisted);
  if (sheet.dropped_marks > 0) {
    warnings.add(on_sheet + "the page is full: " + std::to_string(sheet.dropped_marks) +
                 " more characters and marks were left off it");
  }
}

// What the printer passed over, in one line.
void report_skipped(const std::string& shown_path, const pcl::JobFacts& facts) {
  if (facts.skipped > 0) {
    std::fprintf(stderr, "kesto-preview: %s: skipped %zu %s that a printer passes over, the first at %s\n",
                 shown_path.c_str(), facts.skipped, facts.skipped == 1 ? "command" : "commands",
                 facts.first_skipped.front().describe().c_str());
  }
  if (facts.guessed_positions > 0) {
    std::fprintf(stderr, "kesto-preview: %s: %zu times the position after proportional text is guessed\n",
                 shown_path.c_str(), facts.guessed_positions);
  }
}

int draw_job(const Request& request) {
  const std::string& job_path = request.job_path;
  std::string shown_path = job_path == "-" ? "standard input" : job_path;
  std::unique_ptr<preview::SheetOutput> output =
      preview::sheet_output(request, {job_title(request), job_stem(request), creation_time()});
  preview::Warnings warnings;
  int sheets = 0;
  pcl::ModelOptions options;
  options.paper = request.paper;
  options.unknown = pcl::UnknownCommands::skip;
  pcl::ModelPrinter printer(options, [&](const pcl::Sheet& sheet) {
    warn_about(sheet, warnings);
    ++sheets;
    output->add(sheet);
  });
  std::optional<std::string> unread = read_job(job_path, printer, [&] { return !output->failed(); });
  if (unread) return failed("cannot read " + shown_path + ": " + *unread);
  if (!output->failed()) printer.finish();
  warnings.finish();
  report_skipped(shown_path, printer.facts());
  if (sheets == 0) return failed(shown_path + ": the job prints no sheet");
  if (auto failure = output->finish(sheets)) return failed(*failure);
  return 0;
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
  if (request.version) {
    std::fputs("kesto-preview, version " KESTO_VERSION "\n", stdout);
    return finish_standard_output(0);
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
  if (needs_cairo) {
    if (auto missing = preview::fonts_missing()) return failed(*missing);
  }
  int status = draw_job(request);
  preview::release_drawing_caches();
  return finish_standard_output(status);
}
