// SPDX-License-Identifier: MIT
// The preview's PDF; see pdf_document.h. Objects 1 and 2 are the catalog
// and the page tree, written last with the fonts, which are named by the
// pages as they come and hold the characters of all of them.
#include "preview/pdf_document.h"

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "preview/ordered_work.h"
#include "preview/pdf_fonts.h"
#include "preview/pdf_page.h"
#include "preview/pdf_syntax.h"
#include "preview/printed_pages.h"

namespace kesto::preview {
namespace {

constexpr uint32_t catalog_object = 1;
constexpr uint32_t page_tree_object = 2;

// The date as a PDF gives it; none for a moment past the year 9999.
std::string pdf_date(std::time_t moment) {
  std::tm parts{};
  char text[32];
  if (gmtime_r(&moment, &parts) == nullptr || parts.tm_year > 9999 - 1900) return "";
  if (std::strftime(text, sizeof text, "D:%Y%m%d%H%M%SZ", &parts) == 0) return "";
  return text;
}

// Every character code a face was used for, each once.
struct FaceUse {
  uint32_t font = 0;  ///< the font's object, 0 until a page names it
  std::vector<bool> seen = std::vector<bool>(0x10000, false);
  std::vector<uint16_t> codes;

  void add(const std::vector<uint16_t>& page_codes) {
    for (uint16_t code : page_codes) {
      if (!seen[code]) codes.push_back(code);
      seen[code] = true;
    }
  }
};

// Page labels as viewers show them: the sheet's number, or "blank".
class PageLabels {
 public:
  void add(std::size_t page, int sheet) {
    if (sheet == 0) {
      entries_ += std::to_string(page) + "<</P(blank)>>";
    } else if (sheet != last_ + 1) {
      entries_ += std::to_string(page) + "<</S/D/St " + std::to_string(sheet) + ">>";
    }
    last_ = sheet == 0 ? -1 : sheet;
  }
  const std::string& entries() const { return entries_; }

 private:
  std::string entries_;
  int last_ = -1;
};

// Pages are compressed a few at a time: handing each over on its own
// costs the reading thread more than the compressing.
constexpr std::size_t pages_a_batch = 8;
constexpr std::size_t bytes_a_batch = 512 * 1024;

struct Batch {
  std::vector<std::vector<PrintedPage>> printed;  ///< a sheet's pages, blank ones first
  std::vector<PdfPage> pages;                     ///< the sheet's own, one a sheet
  std::size_t bytes = 0;
};

std::string media_box(PaperSize paper) {
  return "/MediaBox[0 0 " + pdf_number(paper.width) + " " + pdf_number(paper.height) + "]";
}

}  // namespace

struct PdfDocument::Impl {
  PdfInfo info;
  std::shared_ptr<const PdfFaces> faces;
  std::optional<std::string> failure;
  PdfFile file;
  PrintedPages printed;
  std::vector<uint32_t> pages;
  std::array<FaceUse, face_slots> uses;
  PageLabels labels;
  Batch batch;  ///< sheets drawn, to be compressed
  bool finished = false;
  OrderedWork work;  ///< last: stopped before what it writes into goes

  Impl(PdfInfo given, ByteSink sink, std::shared_ptr<const PdfFaces> found)
      : info(std::move(given)), faces(std::move(found)), file(std::move(sink)) {
    std::string missing;
    if (!faces) faces = PdfFaces::load(missing);
    if (!faces) failure = missing;
    file.reserve();  // catalog_object
    file.reserve();  // page_tree_object
  }

  std::string resources(const PdfPage& content) {
    std::string fonts, images;
    for (std::size_t slot = 0; slot < face_slots; ++slot) {
      if (content.codes[slot].empty()) continue;
      FaceUse& use = uses[slot];
      if (use.font == 0) use.font = file.reserve();
      use.add(content.codes[slot]);
      fonts += "/F" + std::to_string(slot) + " " + std::to_string(use.font) + " 0 R";
    }
    for (std::size_t i = 0; i < content.images.size(); ++i) {
      const PageImage& image = content.images[i];
      uint32_t number = file.reserve();
      file.stream(number, image.rows,
                  "/Type/XObject/Subtype/Image/Width " + std::to_string(image.width) + "/Height " +
                      std::to_string(image.height) + "/ImageMask true/BitsPerComponent 1/Decode[1 0]");
      images += "/I" + std::to_string(i + 1) + " " + std::to_string(number) + " 0 R";
    }
    std::string dictionary = "<<";
    if (!fonts.empty()) dictionary += "/Font<<" + fonts + ">>";
    if (!images.empty()) dictionary += "/XObject<<" + images + ">>";
    return dictionary + ">>";
  }

  void write_page(const PrintedPage& printed_page, const PdfPage& content) {
    uint32_t page = file.reserve();
    labels.add(pages.size(), printed_page.sheet);
    pages.push_back(page);
    std::string dictionary = "<</Type/Page/Parent 2 0 R" + media_box(printed_page.paper);
    if (printed_page.sheet == 0) {
      file.object(page, dictionary + "/Resources<<>>>>");
      return;
    }
    uint32_t stream = file.reserve();
    file.stream(stream, content.content);
    dictionary += "/Resources" + resources(content);
    file.object(page, dictionary + "/Contents " + std::to_string(stream) + " 0 R>>");
  }

  // The sheets drawn so far go to a worker, and are written in their turn.
  void hand_over_batch() {
    if (batch.pages.empty()) return;
    auto taken = std::make_shared<Batch>(std::move(batch));
    batch = Batch{};
    work.add([taken] {
      for (PdfPage& page : taken->pages) compress(page);
    },
             [this, taken] { write_batch(*taken); }, taken->bytes);
  }

  void write_batch(const Batch& written) {
    for (std::size_t i = 0; i < written.pages.size() && !failure && !file.failed(); ++i) {
      if (!written.pages[i].compressed) {
        failure = "cannot compress a page of the PDF";
        return;
      }
      for (const PrintedPage& each : written.printed[i]) write_page(each, written.pages[i]);
    }
  }

  bool write_fonts() {
    for (std::size_t slot = 0; slot < face_slots; ++slot) {
      FaceUse& use = uses[slot];
      if (use.font != 0 && !write_font(file, use.font, *faces, static_cast<FaceSlot>(slot), use.codes)) {
        failure = "cannot read the TrueType font of " + faces->metrics(static_cast<FaceSlot>(slot)).postscript_name;
        return false;
      }
    }
    return true;
  }

  void write_catalog() {
    std::string kids;
    for (uint32_t page : pages) kids += std::to_string(page) + " 0 R ";
    file.object(page_tree_object,
                "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages.size()) + ">>");
    file.object(catalog_object, "<</Type/Catalog/Pages 2 0 R/PageLabels<</Nums[" + labels.entries() + "]>>>>");
  }

  uint32_t write_info() {
    uint32_t number = file.reserve();
    std::string date = pdf_date(info.created);
    file.object(number, "<</Title" + pdf_text_string(info.title) + "/Creator(kesto-preview)/Producer(kesto-preview)" +
                            (date.empty() ? "" : "/CreationDate(" + date + ")") + ">>");
    return number;
  }
};

PdfDocument::PdfDocument(PdfInfo info, ByteSink sink, std::shared_ptr<const PdfFaces> faces)
    : impl_(std::make_unique<Impl>(std::move(info), std::move(sink), std::move(faces))) {}

PdfDocument::~PdfDocument() = default;

void PdfDocument::add(const pcl::Sheet& sheet) {
  if (failed()) return;
  Batch& batch = impl_->batch;
  batch.printed.push_back(impl_->printed.next(sheet));
  batch.pages.push_back(pdf_page(sheet, *impl_->faces, paper_points(sheet)));
  batch.bytes += batch.pages.back().content.size();
  for (const PageImage& image : batch.pages.back().images) batch.bytes += image.rows.size();
  if (batch.pages.size() >= pages_a_batch || batch.bytes >= bytes_a_batch) impl_->hand_over_batch();
}

bool PdfDocument::failed() const { return impl_->failure.has_value() || impl_->file.failed(); }

std::optional<std::string> PdfDocument::finish() {
  if (impl_->finished) return impl_->failure;
  impl_->finished = true;
  impl_->hand_over_batch();
  impl_->work.finish();
  if (!impl_->failure && impl_->pages.empty()) impl_->failure = "the job prints no sheet";
  if (impl_->failure || !impl_->write_fonts()) return impl_->failure;
  impl_->write_catalog();
  uint32_t info = impl_->write_info();
  if (!impl_->file.finish(catalog_object, info)) impl_->failure = "cannot write the PDF";
  return impl_->failure;
}

}  // namespace kesto::preview
