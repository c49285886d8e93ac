// SPDX-License-Identifier: MIT
// Fuzzes the preview's reading and drawing of any job: the model printer,
// as the preview runs it, passes over what it does not know and never
// fails; fed in pieces of any size it makes exactly the sheets it makes of
// the whole job at once; a job it reads without an error when told to
// stop at one gives the same sheets when it passes over; no page holds
// more than its memory; and every sheet draws as SVG, PDF and PNG.
//
// Input: one byte of choices (bit 0 A4, bit 1 the model's duplex side
// rule, bits 2-3 a small page memory, bits 4-7 the piece size), then the job.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pcl/page_model.h"
#include "preview/cairo_files.h"
#include "preview/pdf_document.h"
#include "preview/svg_sheet.h"

namespace {

using namespace kesto;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "preview_fuzz: %s\n", what);
  std::abort();
}

constexpr std::size_t piece_sizes[16] = {1, 2, 3, 5, 7, 16, 64, 100, 255, 256, 1000, 4096, 1, 2, 13, 1 << 20};
constexpr std::size_t small_memories[4] = {pcl::ModelOptions{}.marks_per_page, 1, 7, 40};

bool same_glyph(const pcl::Glyph& a, const pcl::Glyph& b) {
  return a.byte == b.byte && a.character == b.character && a.x_dots == b.x_dots && a.y_dots == b.y_dots &&
         a.width_dots == b.width_dots && a.font_slot == b.font_slot && a.weight == b.weight && a.style == b.style &&
         a.underline == b.underline && a.soft_font == b.soft_font && (a.soft == nullptr) == (b.soft == nullptr) &&
         (a.soft == nullptr || (a.soft->rows == b.soft->rows && a.soft->left_dots == b.soft->left_dots &&
                                a.soft->top_dots == b.soft->top_dots));
}

bool same_sheet(const pcl::Sheet& a, const pcl::Sheet& b) {
  if (a.number != b.number || a.leaf != b.leaf || a.copies != b.copies || a.side != b.side || a.end != b.end ||
      a.paper != b.paper ||
      a.landscape != b.landscape || a.glyphs.size() != b.glyphs.size() || a.lost.size() != b.lost.size() ||
      a.runs.size() != b.runs.size() || a.rectangles.size() != b.rectangles.size() ||
      a.underlines.size() != b.underlines.size() ||
      a.dropped_marks != b.dropped_marks || a.lost_unlisted != b.lost_unlisted) {
    return false;
  }
  for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
    if (!same_glyph(a.glyphs[i], b.glyphs[i])) return false;
  }
  for (std::size_t i = 0; i < a.runs.size(); ++i) {
    if (a.runs[i].characters != b.runs[i].characters || a.runs[i].x_dots != b.runs[i].x_dots) return false;
  }
  return true;
}

void check_page_memory(const pcl::Sheet& sheet, std::size_t memory) {
  std::size_t marks = sheet.glyphs.size() + sheet.lost.size() + sheet.lost_unlisted + sheet.rectangles.size() +
                      sheet.underlines.size();
  for (const pcl::TextRun& run : sheet.runs) marks += run.text.size();
  if (marks > memory) fail("a page holds more than its memory");
  if (sheet.lost.size() > pcl::lost_listed_per_page) fail("more lost characters listed than a page lists");
}

void check_svg(const std::string& svg) {
  if (svg.rfind("<svg ", 0) != 0 || svg.size() < 7 || svg.compare(svg.size() - 7, 7, "</svg>\n") != 0) {
    fail("an SVG picture is not whole");
  }
  for (char c : svg) {
    if (static_cast<unsigned char>(c) >= 0x80 || (static_cast<unsigned char>(c) < 0x20 && c != '\n')) {
      fail("an SVG picture holds a byte that is not printable ASCII");
    }
  }
}

// The PDF's faces, found once for the run: finding them takes longer than
// drawing a small job.
std::shared_ptr<const preview::PdfFaces> pdf_faces;

// The sheets drawn in every format; the first few only, to keep the pace.
void draw(const std::vector<pcl::Sheet>& sheets) {
  std::string pdf;
  preview::PdfDocument document(
      {"fuzz", 0},
      [&pdf](std::string_view bytes) {
        pdf.append(bytes);
        return true;
      },
      pdf_faces);
  for (std::size_t i = 0; i < sheets.size() && i < 3; ++i) {
    check_svg(preview::svg_sheet(sheets[i]));
    document.add(sheets[i]);
    if (i == 0 && preview::cairo_formats_available()) {
      preview::Drawn png = preview::png_picture(sheets[i], 10);
      if (!png.error.empty() || png.bytes.rfind("\x89PNG\r\n", 0) != 0) fail("no PNG picture");
    }
  }
  auto failure = document.finish();
  if (preview::cairo_formats_available() && !sheets.empty() && (failure || pdf.rfind("%PDF-", 0) != 0)) {
    if (failure) std::fprintf(stderr, "preview_fuzz: %s\n", failure->c_str());
    fail("no PDF document");
  }
}

// cairo and fontconfig keep their fonts for the whole run; handed back at
// the end, before the leak check, as the preview does.
void release_at_exit() {
  pdf_faces.reset();
  preview::release_drawing_caches();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(release_at_exit);
  std::string missing;
  if (preview::cairo_formats_available()) pdf_faces = preview::PdfFaces::load(missing);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  uint8_t choices = data[0];
  std::string job(reinterpret_cast<const char*>(data) + 1, size - 1);
  pcl::ModelOptions options;
  options.paper = (choices & 1) != 0 ? pcl::Paper::a4 : pcl::Paper::letter;
  options.side_rule = (choices & 2) != 0 ? pcl::PageSideRule::any_page : pcl::PageSideRule::marked_page;
  options.marks_per_page = small_memories[(choices >> 2) & 3];
  options.unknown = pcl::UnknownCommands::skip;

  std::vector<pcl::Sheet> streamed;
  pcl::ModelPrinter printer(options, [&streamed](const pcl::Sheet& sheet) { streamed.push_back(sheet); });
  std::size_t piece = piece_sizes[choices >> 4];
  for (std::size_t at = 0; at < job.size(); at += piece) printer.feed(std::string_view(job).substr(at, piece));
  printer.finish();
  if (printer.error()) fail("the preview's printer stopped at an error");
  if (printer.facts().first_skipped.size() != std::min(printer.facts().skipped, pcl::skipped_listed)) {
    fail("the skipped commands listed are not the first of those counted");
  }

  const pcl::JobFacts& facts = printer.facts();
  if (facts.leaves_with_copies > facts.sheets_with_copies ||
      facts.sheets_with_copies < static_cast<int64_t>(streamed.size())) {
    fail("the paper with copies is less than the job's sheets");
  }

  pcl::Interpretation whole = pcl::interpret_pcl(job, options);
  if (whole.error || whole.model.sheets.size() != streamed.size()) fail("pieces and the whole job differ");
  for (std::size_t i = 0; i < streamed.size(); ++i) {
    if (!same_sheet(whole.model.sheets[i], streamed[i])) fail("a sheet differs between pieces and the whole job");
    if (streamed[i].number != static_cast<int>(i) + 1) fail("sheets are not numbered in order");
    check_page_memory(streamed[i], options.marks_per_page);
  }

  options.unknown = pcl::UnknownCommands::error;
  pcl::Interpretation strict = pcl::interpret_pcl(job, options);
  if (!strict.error) {
    if (printer.facts().skipped != 0 || printer.facts().guessed_positions != 0) fail("a good job had skips");
    if (strict.model.sheets.size() != streamed.size()) fail("a good job's sheets differ between the modes");
    for (std::size_t i = 0; i < streamed.size(); ++i) {
      if (!same_sheet(strict.model.sheets[i], streamed[i])) fail("a good job's sheet differs between the modes");
    }
  }
  draw(streamed);
  return 0;
}
