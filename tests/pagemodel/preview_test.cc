// SPDX-License-Identifier: MIT
// kesto-preview as a user runs it: pictures and PDFs of good jobs, checked
// against the page model with poppler's tools, and a clear message and a
// failing status for a bad command or job.
#include <gtest/gtest.h>
#include <sys/wait.h>

#if KESTO_PREVIEW_WITH_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pagemodel/on_paper.h"
#include "pcl/page_model.h"
#include "test_support.h"
#include "version.h"

namespace kesto::testing {
namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

bool have_tool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string numbered_lines(int lines, const std::string& text) {
  std::string all;
  for (int i = 1; i <= lines; ++i) all += text + " " + std::to_string(i) + ": a[i] = \"b\" & c < d;\n";
  return all;
}

// Forth screens: 16 lines of 64 characters each, no line ends.
std::string screens(int count) {
  std::string all;
  for (int screen = 0; screen < count; ++screen) {
    for (int line = 0; line < 16; ++line) {
      std::string text = ": word" + std::to_string(screen) + "-" + std::to_string(line) + " dup + ;";
      all += text + std::string(64 - text.size(), ' ');
    }
  }
  return all;
}

// The job with A4 paper selected right after its reset.
std::string on_a4(std::string pcl) { return pcl.insert(2, "\033&l26A"); }

constexpr double points_per_dot = 72.0 / 300;
constexpr int caption_height_pixels_at_300 = 70;  // the band above the paper in a PNG picture

class Preview : public ::testing::Test {
 protected:
  /// Runs kesto-preview with the words, standard input from the file
  /// named (or none), standard output to the file named (or captured).
  ToolRun preview(const std::string& arguments, const std::string& input = "", const std::string& output = "") {
    std::string out = output.empty() ? dir.path() + "/out" : output;
    std::string command = std::string(KESTO_PREVIEW_BINARY) + " " + arguments + " <" +
                          (input.empty() ? "/dev/null" : input) + " >" + out + " 2>" + dir.path() + "/err";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.empty() ? contents(out) : "",
            contents(dir.path() + "/err")};
  }
  /// kesto's job for the files file1.txt, file2.txt, ..., one per text.
  static std::string job_bytes(const std::vector<std::string>& texts, std::vector<std::string> options) {
    std::vector<pcl::File> files;
    for (std::size_t i = 0; i < texts.size(); ++i) files.push_back({"file" + std::to_string(i + 1) + ".txt", texts[i]});
    return pcl::print_job(std::move(options), files).run.pcl;
  }
  /// A kesto job for the text, written to job.pcl.
  std::string job(const std::string& text, std::vector<std::string> options) {
    return dir.write("job.pcl", job_bytes({text}, std::move(options)));
  }
  std::string text_of(const std::string& command) {
    std::system((command + " >" + dir.path() + "/tool.out 2>/dev/null").c_str());
    return contents(dir.path() + "/tool.out");
  }

  ScopedEnv fixed_time{"SOURCE_DATE_EPOCH", "1709802300"};  // the date of kesto-preview's PDFs
  TempDir dir;
};

#define SKIP_WITHOUT_CAIRO() \
  if (!KESTO_PREVIEW_WITH_CAIRO) GTEST_SKIP() << "kesto-preview was built without cairo"

TEST_F(Preview, WritesOneSvgPerSheetLabelledWithItsSide) {
  std::string lines;
  for (int i = 1; i <= 200; ++i) lines += "line " + std::to_string(i) + "\n";
  std::string path = job(lines, {"-d", "-m1"});
  ToolRun run = preview(path + " " + dir.path() + "/pictures");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir.path() + "/pictures/job-001.svg\n" + dir.path() + "/pictures/job-002.svg\n");
  std::string front = contents(dir.path() + "/pictures/job-001.svg");
  std::string back = contents(dir.path() + "/pictures/job-002.svg");
  EXPECT_NE(front.find("width=\"11in\""), std::string::npos);
  EXPECT_NE(front.find("Sheet 1 &#8212; front of leaf 1"), std::string::npos);
  EXPECT_NE(back.find("Sheet 2 &#8212; back of leaf 1"), std::string::npos);
  EXPECT_NE(front.find(">line 1</text>"), std::string::npos);
  EXPECT_NE(back.find(">line 200</text>"), std::string::npos);
  EXPECT_NE(front.find(">file1.txt</text>"), std::string::npos);
  EXPECT_EQ(count(front, "class=\"lost\""), 0u);
}

// A -u job: the picture and the PDF's text show the characters, accents
// and box lines, not the bytes of their UTF-8.
TEST_F(Preview, ShowsTheCharactersOfAUtf8Job) {
  std::string path = job("/* caf\xC3\xA9 */\n\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x90\n", {"-u"});
  ToolRun run = preview(path + " " + dir.path() + "/pictures");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string picture = contents(dir.path() + "/pictures/job-001.svg");
  EXPECT_NE(picture.find(">/* caf&#233; */</text>"), std::string::npos);
  EXPECT_NE(picture.find(">&#9484;&#9472;&#9472;&#9488;</text>"), std::string::npos);
  if (!KESTO_PREVIEW_WITH_CAIRO || !have_tool("pdftotext")) return;
  ASSERT_EQ(preview(path + " -o " + dir.path() + "/job.pdf").status, 0);
  std::string text = text_of("pdftotext " + dir.path() + "/job.pdf -");
  EXPECT_NE(text.find("/* caf\xC3\xA9 */"), std::string::npos) << text;
  EXPECT_NE(text.find("\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x90"), std::string::npos) << text;
}

TEST_F(Preview, WritesOneHtmlPageWithEverySheet) {
  std::string path = job(std::string(200, '\n'), {});
  ToolRun run = preview(path + " -o " + dir.path() + "/job.html");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string page = contents(dir.path() + "/job.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(count(page, "<svg "), 2u);
}

TEST_F(Preview, MarksAndReportsALostCharacter) {
  // Two characters more than the left half holds.
  std::string path = dir.write(
      "job.pcl", "\033E\033&l1o8d5.6C\033(s0p0s0b17H\033&l5E\033&a0r85m5L\r" + std::string(81, '.') + "Z\f\033E");
  ToolRun run = preview(path + " " + dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "kesto-preview: sheet 1: 'Z' lost at the right margin (row 0, column 86)\n");
  std::string picture = contents(dir.path() + "/job-001.svg");
  EXPECT_EQ(count(picture, "class=\"lost\""), 1u);
  EXPECT_NE(picture.find("1 character lost at a margin"), std::string::npos);
}

// --- PDF: pages, paper and text, against the page model ----------------

// A word of the page: where the model puts its first cell's left edge and
// its baseline, in points from the paper's top-left corner.
struct Word {
  std::string text;
  double x;  ///< NAN where the model does not know (inside a proportional run)
  double y;
};

std::vector<Word> model_words(const pcl::Sheet& sheet) {
  std::map<std::pair<double, double>, std::vector<const pcl::Glyph*>> lines;
  for (const pcl::Glyph& glyph : sheet.glyphs) lines[{glyph.y_dots, glyph.width_dots}].push_back(&glyph);
  std::vector<Word> words;
  for (auto& [key, line] : lines) {
    std::sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->x_dots < b->x_dots; });
    double next_x = -1;
    for (const pcl::Glyph* glyph : line) {
      if (std::abs(glyph->x_dots - next_x) > 0.01) {
        words.push_back({"", (sheet.left_offset_dots + glyph->x_dots) * points_per_dot, key.first * points_per_dot});
      }
      words.back().text += static_cast<char>(glyph->byte);
      next_x = glyph->x_dots + glyph->width_dots;
    }
  }
  for (const pcl::TextRun& run : sheet.runs) {
    std::istringstream pieces(run.text);
    double x = (sheet.left_offset_dots + run.x_dots) * points_per_dot;
    for (std::string piece; pieces >> piece; x = NAN) words.push_back({piece, x, run.y_dots * points_per_dot});
  }
  return words;
}

struct BoxedWord {
  std::string text;
  double x_min, y_min, y_max;
};

std::string unescaped(std::string text) {
  static const std::pair<const char*, const char*> references[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (auto [reference, character] : references) {
    for (std::size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at + 1)) {
      text.replace(at, std::strlen(reference), character);
    }
  }
  return text;
}

double attribute(const std::string& tag, const std::string& name) {
  std::size_t at = tag.find(" " + name + "=\"");
  return at == std::string::npos ? NAN : std::atof(tag.c_str() + at + name.size() + 3);
}

// pdftotext -bbox: the words of every page with their boxes.
std::vector<std::vector<BoxedWord>> pdf_words(const std::string& bbox) {
  std::vector<std::vector<BoxedWord>> pages;
  std::istringstream lines(bbox);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) pages.emplace_back();
    std::size_t open = line.find("<word ");
    if (open == std::string::npos || pages.empty()) continue;
    std::size_t text_at = line.find('>', open) + 1;
    std::string tag = line.substr(open, text_at - open);
    std::string text = unescaped(line.substr(text_at, line.find("</word>") - text_at));
    pages.back().push_back({text, attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "yMax")});
  }
  return pages;
}

// Every word of the model stands on the page once, in its place, and the
// page holds nothing else. At most a few differences are shown.
::testing::AssertionResult same_words(const std::vector<Word>& expected, std::vector<BoxedWord> found) {
  std::vector<std::string> faults;
  for (const Word& word : expected) {
    auto match = std::find_if(found.begin(), found.end(), [&](const BoxedWord& box) {
      return box.text == word.text && (std::isnan(word.x) || std::abs(box.x_min - word.x) < 0.3) &&
             word.y > box.y_min && word.y < box.y_max + 0.3;
    });
    if (match != found.end()) {
      found.erase(match);
    } else {
      faults.push_back("missing '" + word.text + "' at " + std::to_string(word.x) + ", " + std::to_string(word.y));
    }
  }
  for (const BoxedWord& box : found) {
    faults.push_back("extra '" + box.text + "' at " + std::to_string(box.x_min) + ", " + std::to_string(box.y_min));
  }
  if (faults.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << faults.size() << " differences:";
  for (std::size_t i = 0; i < faults.size() && i < 5; ++i) failure << "\n  " << faults[i];
  return failure;
}

struct PageSize {
  std::string size;  ///< as pdfinfo gives it: "792 x 612 pts (letter)"
  std::string rotation;
};

std::vector<PageSize> pdf_page_sizes(const std::string& info) {
  std::vector<PageSize> pages;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    std::size_t value = line.find(':') + 1;
    while (value < line.size() && line[value] == ' ') ++value;
    if (line.rfind("Page ", 0) != 0) continue;
    if (line.find(" size:") != std::string::npos) pages.push_back({line.substr(value), ""});
    if (line.find(" rot:") != std::string::npos && !pages.empty()) pages.back().rotation = line.substr(value);
  }
  return pages;
}

std::vector<int> first_sheets(int count) {
  std::vector<int> numbers;
  for (int sheet = 1; sheet <= count; ++sheet) numbers.push_back(sheet);
  return numbers;
}

TEST_F(Preview, PdfHasEverySheetAsAPageWithItsTextInPlace) {
  SKIP_WITHOUT_CAIRO();
  if (!have_tool("pdfinfo") || !have_tool("pdftotext")) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) missing";
  const std::string letter = "792 x 612 pts (letter)", a4 = "841.89 x 595.276 pts (A4)";
  struct {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> texts;
    bool a4;
    std::vector<int> pages;  ///< sheet numbers in page order, 0 for a blank page
  } cases[] = {
      {"simplex, two sheets", {}, {numbered_lines(200, "line")}, false, {1, 2}},
      {"duplex: front and back in order", {"-d"}, {numbered_lines(200, "line")}, false, {1, 2}},
      {"duplex: a leaf with no back gets a blank page",
       {"-d"},
       {numbered_lines(70, "first"), numbered_lines(200, "second")},
       false,
       {1, 0, 2, 3}},
      {"no divider, one stamp a sheet", {"-v"}, {numbered_lines(120, "wide")}, false, {1}},
      {"index tab: shading and its label", {"-m1", "-nTab label"}, {numbered_lines(50, "tab")}, false, {1}},
      {"Forth screens", {"-s"}, {screens(8)}, false, {1, 2}},
      {"A4 selected by the job", {}, {numbered_lines(200, "a4")}, true, {1, 2}},
      {"44 sheets, compressed side by side and written in order", {"-d"}, {numbered_lines(5250, "many")}, false,
       first_sheets(44)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string pcl = job_bytes(c.texts, c.options);
    if (c.a4) pcl = on_a4(pcl);
    std::string path = dir.write("job.pcl", pcl);
    ToolRun run = preview(path + " -o " + dir.path() + "/job.pdf");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir.path() + "/job.pdf\n");
    pcl::PageModel model = pcl::model_of(pcl);

    std::string pdf = dir.path() + "/job.pdf";
    std::string info = text_of("pdfinfo -f 1 -l 99 " + pdf);
    EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages.size()) + "\n"), std::string::npos) << info;
    std::vector<PageSize> sizes = pdf_page_sizes(info);
    std::vector<std::vector<BoxedWord>> pages = pdf_words(text_of("pdftotext -bbox " + pdf + " -"));
    ASSERT_EQ(sizes.size(), c.pages.size());
    ASSERT_EQ(pages.size(), c.pages.size());
    for (std::size_t page = 0; page < c.pages.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page + 1));
      EXPECT_EQ(sizes[page].size, c.a4 ? a4 : letter);
      EXPECT_EQ(sizes[page].rotation, "0");
      int sheet = c.pages[page];
      if (sheet == 0) {
        EXPECT_TRUE(pages[page].empty());
      } else {
        ASSERT_LE(static_cast<std::size_t>(sheet), model.sheets.size());
        EXPECT_TRUE(same_words(model_words(model.sheets[sheet - 1]), pages[page]));
      }
    }
  }
}

TEST_F(Preview, PdfIsTheSameFileTwiceWithAFixedDate) {
  SKIP_WITHOUT_CAIRO();
  // Sheets enough to be compressed side by side.
  std::string path = job(numbered_lines(4000, "line"), {"-d", "-m1"});
  ASSERT_EQ(preview(path + " -o " + dir.path() + "/first.pdf").status, 0);
  ASSERT_EQ(preview(path + " -o " + dir.path() + "/second.pdf").status, 0);
  std::string first = contents(dir.path() + "/first.pdf");
  EXPECT_EQ(first.rfind("%PDF-", 0), 0u);
  EXPECT_TRUE(same_bytes(first, contents(dir.path() + "/second.pdf")));
  if (have_tool("pdfinfo")) {
    EXPECT_NE(text_of("pdfinfo -isodates " + dir.path() + "/first.pdf").find("2024-03-07T09:05:00"), std::string::npos);
  }
}

// --- PNG ---------------------------------------------------------------

struct Picture {
  int width = 0;
  int height = 0;
  int dark = 0;  ///< pixels on the paper, inside its edge, darker than mid-grey
};

Picture png_picture(const std::string& path, int caption_pixels) {
  Picture picture;
#if KESTO_PREVIEW_WITH_CAIRO
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    picture.width = cairo_image_surface_get_width(image);
    picture.height = cairo_image_surface_get_height(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = caption_pixels + 4; y < picture.height - 4; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 4; x < picture.width - 4; ++x) picture.dark += (row[x] & 0xff) < 128;
    }
  }
  cairo_surface_destroy(image);
#else
  (void)path;
  (void)caption_pixels;
#endif
  return picture;
}

TEST_F(Preview, PngPicturesHaveTheSheetsSizeAndItsText) {
  SKIP_WITHOUT_CAIRO();
  std::string two_sheets = job(numbered_lines(200, "line"), {"-d"});
  std::string one_sheet = dir.write("one.pcl", job_bytes({numbered_lines(20, "one")}, {}));
  std::string a4 = dir.write("a4.pcl", on_a4(job_bytes({numbered_lines(20, "a4")}, {})));
  std::string eight_sheets = dir.write("eight.pcl", job_bytes({numbered_lines(900, "eight")}, {}));
  std::vector<std::string> eight_pictures;
  for (int sheet = 1; sheet <= 8; ++sheet) eight_pictures.push_back(dir.path() + "/eight/eight-00" + std::to_string(sheet) + ".png");
  struct {
    const char* what;
    std::string arguments;
    std::vector<std::string> pictures;
    int width, height, caption;  ///< pixels
  } cases[] = {
      {"a directory of pictures at 150 dpi",
       "--png " + two_sheets + " " + dir.path() + "/pictures",
       {dir.path() + "/pictures/job-001.png", dir.path() + "/pictures/job-002.png"},
       1650,
       1275 + 35,
       35},
      {"one sheet under its own name",
       one_sheet + " --dpi 100 -o " + dir.path() + "/one.png",
       {dir.path() + "/one.png"},
       1100,
       850 + 23,
       23},
      {"several sheets numbered after the name",
       two_sheets + " --dpi=60 -o " + dir.path() + "/many.png",
       {dir.path() + "/many-001.png", dir.path() + "/many-002.png"},
       660,
       510 + 14,
       14},
      {"A4 paper", a4 + " -o " + dir.path() + "/a4.png", {dir.path() + "/a4.png"}, 1754, 1240 + 35, 35},
      {"eight sheets, drawn side by side and written in order",
       "--png --dpi 60 " + eight_sheets + " " + dir.path() + "/eight",
       eight_pictures,
       660,
       510 + 14,
       14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ToolRun run = preview(c.arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string listed;
    for (const std::string& path : c.pictures) {
      listed += path + "\n";
      Picture picture = png_picture(path, c.caption);
      EXPECT_EQ(picture.width, c.width) << path;
      EXPECT_EQ(picture.height, c.height) << path;
      EXPECT_GT(picture.dark, c.width * 2) << path << " shows no text";
    }
    EXPECT_EQ(run.out, listed);
  }
}

// A job that downloads a landscape soft font whose 'A' is a solid block
// 20 dots across and 30 down the page, 28 of them above the baseline, and
// prints "AxA" from column 5 of row 0, x in the printer's own font.
std::string soft_font_job() {
  auto be16 = [](unsigned value) {
    return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xff)};
  };
  std::string header = be16(64) + '\0' + '\1' + '\0' + '\0' + be16(28) + be16(18) + be16(35) + '\1' + '\0' +
                       be16(341) + be16(72) + be16(140);
  header.resize(64, '\0');
  // Physical rows of 30 dots, 20 of them; the left offset -28 puts the block 28 dots above the baseline.
  std::string block = std::string("\4\0\16\1\1\0", 6) + be16(0x10000 - 28) + be16(25) + be16(30) + be16(20) +
                      be16(72) + std::string(80, '\xff');
  return "\033E\033&l1o8d5.6C\033(s0p0s0b17H\033&l5E\033&a0r85m5L\r\033*c3D\033)s64W" + header +
         "\033*c65E\033(s" + std::to_string(block.size()) + "W" + block +
         "\033(3XA\033(10U\033(s0p17h0s0b4099Tx\033(3XA\f\033E";
}

bool dark_at(const std::string& png, int x, int y) {
#if KESTO_PREVIEW_WITH_CAIRO
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  bool dark = false;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(image) &&
      y < cairo_image_surface_get_height(image)) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    auto pixel = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(image))[x];
    dark = (pixel & 0xff) < 128;
  }
  cairo_surface_destroy(image);
  return dark;
#else
  (void)png;
  (void)x;
  (void)y;
  return false;
#endif
}

TEST_F(Preview, SoftFontCharactersAreDrawnFromTheirDots) {
  std::string path = dir.write("job.pcl", soft_font_job());
  pcl::PageModel model = pcl::model_of(soft_font_job());
  ASSERT_EQ(model.sheets.size(), 1u);
  ASSERT_EQ(model.sheets[0].glyphs.size(), 3u);
  const pcl::Glyph& a = model.sheets[0].glyphs[0];
  ASSERT_TRUE(a.soft);
  ASSERT_EQ(preview(path + " " + dir.path()).status, 0);
  std::string picture = contents(dir.path() + "/job-001.svg");
  EXPECT_EQ(count(picture, "<defs><path id=\"soft-1-1\""), 1u) << picture;
  EXPECT_EQ(count(picture, "<use href=\"#soft-1-1\""), 2u);
  EXPECT_NE(picture.find(">x</text>"), std::string::npos);
  SKIP_WITHOUT_CAIRO();
  // The block's centre in dots from the paper's corner, and a place left of it.
  const int x = static_cast<int>(60 + a.x_dots + a.soft->left_dots + 10);
  const int y = static_cast<int>(a.y_dots - a.soft->top_dots + 15);
  ASSERT_EQ(preview(path + " -o " + dir.path() + "/job.png").status, 0);
  EXPECT_TRUE(dark_at(dir.path() + "/job.png", x / 2, y / 2 + 35));
  EXPECT_FALSE(dark_at(dir.path() + "/job.png", (x - 20) / 2, y / 2 + 35));
  if (!have_tool("pdftoppm")) GTEST_SKIP() << "poppler-utils (pdftoppm) missing";
  ASSERT_EQ(preview(path + " -o " + dir.path() + "/job.pdf").status, 0);
  text_of("pdftoppm -r 300 -png -singlefile " + dir.path() + "/job.pdf " + dir.path() + "/page");
  EXPECT_TRUE(dark_at(dir.path() + "/page.png", x, y));
  EXPECT_FALSE(dark_at(dir.path() + "/page.png", x - 20, y));
}

// The dark pixels of a PNG picture in each box: x, y, width and height.
std::vector<int> dark_in_boxes(const std::string& png, const std::vector<std::array<int, 4>>& boxes) {
  std::vector<int> counts(boxes.size(), -1);
#if KESTO_PREVIEW_WITH_CAIRO
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image), width = cairo_image_surface_get_width(image);
    int height = cairo_image_surface_get_height(image);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      auto [left, top, across, down] = boxes[i];
      counts[i] = 0;
      for (int y = std::max(top, 0); y < std::min(top + down, height); ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = std::max(left, 0); x < std::min(left + across, width); ++x) counts[i] += (row[x] & 0xff) < 128;
      }
    }
  }
  cairo_surface_destroy(image);
#else
  (void)png;
#endif
  return counts;
}

// Every character of the printer's set, in all four looks, is drawn in
// the PDF from the font it embeds as the PNG picture draws it from the
// face itself: ink in the same cells, about as much of it. A glyph left
// out of the embedded font, or part of one (an accent), shows here.
TEST_F(Preview, PdfFontsDrawEveryCharacterAsThePictureDoes) {
  SKIP_WITHOUT_CAIRO();
  if (!have_tool("pdftoppm")) GTEST_SKIP() << "poppler-utils (pdftoppm) missing";
  std::string characters;
  for (int byte = 0x21; byte <= 0xfe; ++byte) {
    if (byte != 0x7f) characters += static_cast<char>(byte);
  }
  // 10 characters to the inch, 4 lines to the inch, a blank between characters.
  std::string pcl = "\033E\033&l0O\033(10U\033(s0p10h12v0s0b4099T\033&l4D\033&a0L\r";
  for (const char* look : {"\033(s0b0S", "\033(s3B", "\033(s0b1S", "\033(s3b1S"}) {
    pcl += look;
    for (std::size_t at = 0; at < characters.size(); ++at) {
      pcl += characters[at];
      pcl += at % 32 == 31 ? "\r\n" : " ";
    }
    pcl += "\r\n\n";
  }
  pcl += "\f\033E";
  std::string path = dir.write("job.pcl", pcl);
  pcl::PageModel model = pcl::model_of(pcl);
  ASSERT_EQ(model.sheets.size(), 1u);
  const pcl::Sheet& sheet = model.sheets[0];
  ASSERT_EQ(sheet.glyphs.size(), 4 * characters.size());
  ASSERT_EQ(preview(path + " --dpi 300 -o " + dir.path() + "/job.png").status, 0);
  ASSERT_EQ(preview(path + " -o " + dir.path() + "/job.pdf").status, 0);
  text_of("pdftoppm -r 300 -png -singlefile " + dir.path() + "/job.pdf " + dir.path() + "/page");
  std::vector<std::array<int, 4>> cells, pictured;
  for (const pcl::Glyph& glyph : sheet.glyphs) {
    int x = static_cast<int>(sheet.left_offset_dots + glyph.x_dots), y = static_cast<int>(glyph.y_dots);
    cells.push_back({x, y - 55, static_cast<int>(glyph.width_dots), 75});
    pictured.push_back({x, y - 55 + static_cast<int>(caption_height_pixels_at_300), static_cast<int>(glyph.width_dots), 75});
  }
  std::vector<int> in_pdf = dark_in_boxes(dir.path() + "/page.png", cells);
  std::vector<int> in_png = dark_in_boxes(dir.path() + "/job.png", pictured);
  int differences = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    bool alike = (in_pdf[i] > 0) == (in_png[i] > 0) && std::abs(in_pdf[i] - in_png[i]) <= 10 + in_png[i] * 3 / 10;
    if (!alike && ++differences <= 5) {
      ADD_FAILURE() << "character " << static_cast<int>(sheet.glyphs[i].byte) << " in look " << i / characters.size()
                    << ": " << in_pdf[i] << " dark pixels in the PDF, " << in_png[i] << " in the picture";
    }
  }
  EXPECT_EQ(differences, 0);
}

// A cell narrower than the smallest size a face is drawn at: the
// characters of a run still advance by the cell, not by their face.
TEST_F(Preview, PdfCharactersOfACellBelowTheSmallestSizeStayOnTheirCells) {
  SKIP_WITHOUT_CAIRO();
  if (!have_tool("pdftotext")) GTEST_SKIP() << "poppler-utils (pdftotext) missing";
  // Letters that differ, which pdftotext gives one by one at their places.
  const std::string letters = "abcdefghijklmnopqrst";
  std::string pcl = "\033E\033&l1O\033&u7200D\033(s0p7200h0s0b4099T\033&a0L\r" + letters + "\f\033E";
  std::string path = dir.write("job.pcl", pcl);
  pcl::PageModel model = pcl::model_of(pcl);
  ASSERT_EQ(model.sheets.size(), 1u);
  const pcl::Sheet& sheet = model.sheets[0];
  ASSERT_EQ(sheet.glyphs.size(), letters.size());
  ASSERT_LT(sheet.glyphs[0].width_dots, 0.1);
  ASSERT_EQ(preview(path + " -o " + dir.path() + "/job.pdf").status, 0);
  std::vector<std::vector<BoxedWord>> pages = pdf_words(text_of("pdftotext -bbox " + dir.path() + "/job.pdf -"));
  ASSERT_EQ(pages.size(), 1u);
  std::map<std::string, double> found;
  for (const BoxedWord& word : pages[0]) found[word.text] = word.x_min;
  for (const pcl::Glyph& glyph : sheet.glyphs) {
    std::string letter(1, static_cast<char>(glyph.byte));
    ASSERT_EQ(found.count(letter), 1u) << letter;
    EXPECT_NEAR(found[letter], (sheet.left_offset_dots + glyph.x_dots) * points_per_dot, 0.002) << letter;
  }
}

TEST_F(Preview, TheCaptionSaysHowManyCopiesTheJobAsksFor) {
  const std::string page = "\033E\033&l1o8d5.6C\033(s0p0s0b17H\033&l5E\033&a0r85m5L\r";
  std::string path = dir.write("job.pcl", page + "\033&l3Xone\f\033E" + page + "two\f\033E");
  ASSERT_EQ(preview(path + " " + dir.path()).status, 0);
  EXPECT_NE(contents(dir.path() + "/job-001.svg").find(">Sheet 1 &#8212; 3 copies</text>"), std::string::npos);
  EXPECT_NE(contents(dir.path() + "/job-002.svg").find(">Sheet 2</text>"), std::string::npos);
}

// --- Standard input and output; the picture directory -------------------

TEST_F(Preview, ReadsStandardInputAndWritesStandardOutput) {
  std::string one_sheet = job(numbered_lines(20, "line"), {});
  struct {
    const char* what;
    std::string arguments;
    bool from_input;
    bool needs_cairo;
    std::string begins;  ///< standard output
  } cases[] = {
      {"a job from standard input, pictures named for it", "- " + dir.path() + "/in", true, false,
       dir.path() + "/in/stdin-001.svg\n"},
      {"the one picture as SVG", one_sheet + " -o - --svg", false, false, "<svg "},
      {"the HTML page", "--html -o- -", true, false, "<!DOCTYPE html>"},
      {"the PDF, from standard input to standard output", "- --pdf -o -", true, true, "%PDF-"},
      {"the one picture as PNG", one_sheet + " --png -o -", false, true, "\x89PNG\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_cairo && !KESTO_PREVIEW_WITH_CAIRO) continue;
    ToolRun run = preview(c.arguments, c.from_input ? one_sheet : "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.substr(0, c.begins.size()), c.begins);
  }
  EXPECT_NE(contents(dir.path() + "/in/stdin-001.svg").find(">line 1: a[i] = \"b\" &amp; c &lt; d;</text>"),
            std::string::npos);
}

TEST_F(Preview, ARerunRemovesThePicturesOfSheetsTheJobNoLongerHas) {
  std::string pictures = dir.path() + "/pictures";
  ASSERT_EQ(preview(job(numbered_lines(600, "long"), {}) + " " + pictures).status, 0);
  ASSERT_TRUE(std::filesystem::exists(pictures + "/job-005.svg"));
  for (const char* other : {"job-009.png", "job-004.txt", "job-0004.svg", "other-004.svg", "job-x.svg"}) {
    dir.write("pictures/" + std::string(other), "kept");
  }
  ToolRun run = preview(job(numbered_lines(100, "short"), {}) + " " + pictures);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(pictures)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"job-0004.svg", "job-001.svg", "job-004.txt", "job-x.svg", "other-004.svg"}));
}

TEST_F(Preview, PicturesOfTheirOwnStopAtTheLimitAndTheStatusSaysSo) {
  std::string three_sheets = job(numbered_lines(300, "line"), {});
  struct {
    const char* what;
    std::string arguments;
    int status;
    std::vector<std::string> written;
  } cases[] = {
      {"the default limit takes three sheets", three_sheets + " " + dir.path() + "/a", 0,
       {"a/job-001.svg", "a/job-002.svg", "a/job-003.svg"}},
      {"a limit of two: the first two, then status 1", "--max-pictures 2 " + three_sheets + " " + dir.path() + "/b",
       1, {"b/job-001.svg", "b/job-002.svg"}},
      {"the same with -o", "--max-pictures=1 " + three_sheets + " -o " + dir.path() + "/c/n.svg", 1,
       {"c/n-001.svg"}},
      {"a document has no limit", "--max-pictures 1 " + three_sheets + " -o " + dir.path() + "/d/all.html", 0,
       {"d/all.html"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(dir.path() + "/c");
    std::filesystem::create_directories(dir.path() + "/d");
    ToolRun run = preview(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::string listed;
    for (const std::string& name : c.written) {
      listed += dir.path() + "/" + name + "\n";
      EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + name)) << name;
    }
    EXPECT_EQ(run.out, listed);
    if (c.status == 1) {
      EXPECT_NE(run.err.find("the job has 3 sheets, and pictures of the first " + std::to_string(c.written.size()) +
                             " only are drawn as files: --max-pictures N draws more"),
                std::string::npos)
          << run.err;
    }
  }
  ToolRun wrong = preview("--max-pictures 0 " + three_sheets);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err.rfind("kesto-preview: --max-pictures takes a whole number from 1 to 999999, not '0'", 0), 0u);
}

TEST_F(Preview, WarningsPastTheFirstTenAreCounted) {
  // 15 characters past the right margin of the left half.
  std::string path = dir.write(
      "job.pcl", "\033E\033&l1o8d5.6C\033(s0p0s0b17H\033&l5E\033&a0r85m5L\r" + std::string(96, '.') + "\f\033E");
  ToolRun run = preview(path + " " + dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(count(run.err, "' lost at the right margin"), 10u) << run.err;
  EXPECT_NE(run.err.find("kesto-preview: sheet 1: '.' lost at the right margin (row 0, column 95)\n"),
            std::string::npos);
  EXPECT_EQ(run.err.substr(run.err.rfind("kesto-preview: ")), "kesto-preview: ... and 5 more warnings\n");
}

TEST_F(Preview, AFileIsPutInPlaceWholeAndNeverWrittenThroughALink) {
  std::string path = job(numbered_lines(20, "line"), {});
  std::string kept = dir.write("kept.html", "kept");
  std::filesystem::create_symlink(kept, dir.path() + "/link.html");
  ToolRun run = preview(path + " -o " + dir.path() + "/link.html");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(contents(kept), "kept");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() + "/link.html"));
  EXPECT_EQ(contents(dir.path() + "/link.html").rfind("<!DOCTYPE html>", 0), 0u);
  // A job that prints nothing leaves the file as it was, and no other.
  ToolRun empty = preview("- -o " + kept);
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(contents(kept), "kept");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 5u);  // job.pcl, kept.html, link.html, out, err
}

TEST_F(Preview, DrawsOtherJobsPassingOverWhatItDoesNotKnowWithACount) {
  // A coloured build log, as a job that sends its ANSI sequences on.
  const std::string page = "\033E\033&l1o8d5.6C\033(s0p0s0b17H\033&l5E\033&a0r85m5L\r";
  std::string path = dir.write("job.pcl", page + "\033[1;31merror\033[0m: x\r\n\033&k2G\033*b3WABCdone\f\033E");
  ToolRun run = preview(path + " " + dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "kesto-preview: " + path + ": skipped 4 commands that a printer passes over, the first at byte " +
                         std::to_string(page.size()) + ": unsupported PCL command ESC [\n");
  std::string picture = contents(dir.path() + "/job-001.svg");
  EXPECT_NE(picture.find(">1;31merror0m: x</text>"), std::string::npos) << picture;
  EXPECT_NE(picture.find(">done</text>"), std::string::npos);
  EXPECT_EQ(picture.find("ABC"), std::string::npos);
}

TEST_F(Preview, TabLabelsEndAtTheRightMarginAsOnThePrinter) {
  const std::string label = "A very long tab label that runs on past the end of its tab";
  std::string pcl = job_bytes({numbered_lines(10, "line")}, {"-m6", "-n" + label});
  pcl::PageModel model = pcl::model_of(pcl);
  ASSERT_EQ(model.sheets.size(), 1u);
  ASSERT_EQ(model.sheets[0].runs.size(), 1u);
  const pcl::TextRun& run = model.sheets[0].runs[0];
  const double left = model.sheets[0].left_offset_dots;
  std::string path = dir.write("job.pcl", pcl);
  ASSERT_EQ(preview(path + " " + dir.path()).status, 0);
  // The picture clips the label at the margin the model keeps.
  std::string picture = contents(dir.path() + "/job-001.svg");
  char clip[96];
  std::snprintf(clip, sizeof clip, "<rect x=\"%g\" y=\"", left + run.x_dots);
  std::size_t at = picture.find(clip);
  ASSERT_NE(at, std::string::npos) << picture;
  EXPECT_EQ(attribute(picture.substr(at, picture.find("/>", at) - at), "width"), run.right_limit_dots - run.x_dots);
  SKIP_WITHOUT_CAIRO();
  if (!have_tool("pdftotext")) GTEST_SKIP() << "poppler-utils (pdftotext) missing";
  ASSERT_EQ(preview(path + " -o " + dir.path() + "/job.pdf").status, 0);
  std::vector<std::vector<BoxedWord>> pages = pdf_words(text_of("pdftotext -bbox " + dir.path() + "/job.pdf -"));
  ASSERT_EQ(pages.size(), 1u);
  std::string shown;
  for (const BoxedWord& word : pages[0]) {
    bool on_the_line = std::abs(word.y_max - run.y_dots * points_per_dot) <= 6;
    if (!on_the_line || word.x_min < (left + run.x_dots) * points_per_dot - 1) continue;
    shown += (shown.empty() ? "" : " ") + word.text;
  }
  // Whole characters up to the margin, and none past it.
  EXPECT_GT(shown.size(), 10u);
  EXPECT_LT(shown.size(), label.size());
  EXPECT_EQ(label.rfind(shown, 0), 0u) << shown;
  for (const BoxedWord& word : pages[0]) {
    EXPECT_LE(word.x_min, (left + run.right_limit_dots) * points_per_dot) << word.text;
  }
}

TEST_F(Preview, WithoutFontsItSaysSoInsteadOfDrawingTextThatCopiesAsGarbage) {
  SKIP_WITHOUT_CAIRO();
  std::string path = job(numbered_lines(20, "line"), {});
  std::string config = dir.write("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n" +
                                                   std::string("<fontconfig><cachedir>") + dir.path() +
                                                   "/cache</cachedir></fontconfig>\n");
  ScopedEnv no_fonts("FONTCONFIG_FILE", config.c_str());
  for (const char* output : {"/job.pdf", "/job.png"}) {
    ToolRun run = preview(path + " -o " + dir.path() + output);
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_EQ(run.err.rfind("kesto-preview: fontconfig finds no font to draw the text with (DejaVu Sans Mono, "
                            "Debian: fonts-dejavu-core and fonts-liberation)",
                            0),
              0u)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + output)) << output;
  }
  // SVG and HTML leave the faces to the viewer.
  EXPECT_EQ(preview(path + " -o " + dir.path() + "/job.svg").status, 0);
}

TEST_F(Preview, BoldItalicAndUnderlinedTextIsDrawnSo) {
  // A keyword in bold, a comment in italic, a word underlined.
  const std::string page = "\033E\033&l1o8d5.6C\033(s0p0s0b17H\033&l5E\033&a0r85m5L\r";
  std::string path = dir.write(
      "job.pcl", page + "\033(s3Bint\033(s0B x; \033(s1S/* note */\033(s0S \033&d0Dlink\033&d@ end\f\033E");
  ASSERT_EQ(preview(path + " " + dir.path()).status, 0);
  std::string picture = contents(dir.path() + "/job-001.svg");
  EXPECT_NE(picture.find("font-weight=\"bold\">int</text>"), std::string::npos) << picture;
  EXPECT_NE(picture.find("font-style=\"oblique\">/* note */</text>"), std::string::npos) << picture;
  EXPECT_NE(picture.find(">x;</text>"), std::string::npos) << picture;
  // "link" at column 23 (the paper's offset of 60 dots and 18-dot cells),
  // four cells, 5 dots below the baseline of row 0.
  EXPECT_NE(picture.find("<rect class=\"underline\" x=\"" + std::to_string(60 + 23 * 18) +
                         "\" y=\"206.25\" width=\"72\" height=\"3\"/>"),
            std::string::npos)
      << picture;
  EXPECT_EQ(count(picture, "class=\"underline\""), 1u);
  SKIP_WITHOUT_CAIRO();
  if (!have_tool("pdffonts") || !have_tool("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  ASSERT_EQ(preview(path + " -o " + dir.path() + "/job.pdf").status, 0);
  std::string fonts = text_of("pdffonts " + dir.path() + "/job.pdf");
  for (const char* face : {"DejaVuSansMono ", "DejaVuSansMono-Bold ", "DejaVuSansMono-Oblique "}) {
    EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
  }
  EXPECT_NE(text_of("pdftotext " + dir.path() + "/job.pdf -").find("int x; /* note */ link end"), std::string::npos);
}

// --- Mistakes and failures ----------------------------------------------

TEST_F(Preview, MistakesInTheCommandGiveTheUsageAndStatus2) {
  std::string path = job("x", {});
  struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"", "no JOB given"},
      {"--bogus JOB", "unknown option --bogus"},
      {"JOB DIR extra", "too many arguments"},
      {"JOB -o -", "-o - needs --pdf, --png, --svg or --html to say the format"},
      {"JOB -o listing.txt", "cannot tell the format of listing.txt"},
      {"JOB --pdf -o listing.png", "listing.png is not named for --pdf"},
      {"JOB --pdf --png -o -", "--pdf and --png ask for two formats"},
      {"JOB --html", "--html writes one file: name it with -o"},
      {"JOB DIR -o listing.pdf", "a DIRECTORY and -o do not go together"},
      {"JOB -o a.pdf -o b.pdf", "-o is given twice"},
      {"JOB -o", "-o needs a file name"},
      {"JOB --png --dpi 5", "--dpi takes a whole number from 10 to 600, not '5'"},
      {"JOB --png --dpi", "--dpi needs a number"},
      {"JOB --dpi 100", "--dpi is for PNG pictures"},
  };
  for (const auto& c : cases) {
    std::string arguments = c.arguments;
    if (arguments.rfind("JOB", 0) == 0) arguments.replace(0, 3, path);
    ToolRun run = preview(arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.err.rfind("kesto-preview: " + std::string(c.message), 0), 0u) << c.arguments << "\n" << run.err;
    EXPECT_NE(run.err.find("\nusage: kesto-preview"), std::string::npos) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
  ToolRun help = preview("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: kesto-preview", 0), 0u);
  EXPECT_EQ(help.err, "");
  ToolRun version = preview("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kesto-preview, version " KESTO_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST_F(Preview, FailuresGiveAMessageAndStatus1) {
  std::string malformed = dir.write("bad.pcl", std::string("\033E\033&k2G"));
  std::string path = job(numbered_lines(200, "line"), {});
  std::string one_sheet = dir.write("one.pcl", job_bytes({"x"}, {}));
  struct {
    const char* what;
    std::string arguments;
    std::string output;  ///< standard output, when not captured
    std::string message;
  } cases[] = {
      {"a job that cannot be read", dir.path() + "/missing.pcl", "",
       "kesto-preview: cannot read " + dir.path() + "/missing.pcl: No such file or directory\n"},
      {"a job of nothing but a command the printer passes over", malformed + " " + dir.path(), "",
       "kesto-preview: " + malformed + ": skipped 1 command that a printer passes over, the first at byte 2: "
       "unsupported PCL command ESC &k2G\nkesto-preview: " + malformed + ": the job prints no sheet\n"},
      {"a job that prints nothing", "- " + dir.path(), "", "kesto-preview: standard input: the job prints no sheet\n"},
      {"a directory that cannot be made", path + " " + path + "/pictures", "",
       "kesto-preview: cannot create directory " + path + "/pictures: Not a directory\n"},
      {"several pictures for standard output", path + " --svg -o -", "",
       "kesto-preview: standard output takes one picture, and the job has 2 sheets: write them into a directory, "
       "or as one PDF or HTML page\n"},
      {"a full device", one_sheet + " --html -o /dev/full", "",
       "kesto-preview: cannot write /dev/full: No space left on device\n"},
      {"a full standard output", one_sheet + " --svg -o -", "/dev/full",
       "kesto-preview: cannot write standard output: No space left on device\n"},
      {"the names of the pictures to a full standard output", one_sheet + " " + dir.path(), "/dev/full",
       "kesto-preview: cannot write standard output: No space left on device\n"},
      {"the usage to a full standard output", "--help", "/dev/full",
       "kesto-preview: cannot write standard output: No space left on device\n"},
  };
  for (const auto& c : cases) {
    ToolRun run = preview(c.arguments, "", c.output);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.err, c.message) << c.what;
  }
  if (KESTO_PREVIEW_WITH_CAIRO) {
    // One sheet, and sheets enough to be compressed side by side when the failure comes.
    std::string many_sheets = dir.write("many.pcl", job_bytes({numbered_lines(3000, "line")}, {}));
    for (const std::string& job : {one_sheet, many_sheets}) {
      ToolRun run = preview(job + " -o /dev/full --pdf");
      EXPECT_EQ(run.status, 1) << job;
      EXPECT_EQ(run.err, "kesto-preview: cannot write /dev/full: No space left on device\n") << job;
    }
  } else {
    ToolRun run = preview(one_sheet + " -o job.pdf");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kesto-preview: this kesto-preview was built without cairo: PDF and PNG output are off\n");
  }
}

}  // namespace
}  // namespace kesto::testing
